/*
 * Maps a keyword's token id to the class that stands for it and creates the component.
 * CMDLINE::BuildComponents passes in the id it looked up; the matching row's make function then
 * builds the object. An id without a row yields null, which makes the parser give up on the line.
 */
#include "script/cmdtable.h"

#include "script/applycmds.h"
#include "script/clientcmds.h"
#include "script/cmdoptions.h"
#include "script/createcmds.h"
#include "script/installcmds.h"
#include "script/picturecmds.h"
#include "script/printfiles.h"
#include "script/runcmds.h"
#include "script/scriptcmds.h"

namespace {

// For classes whose constructor sets the id itself. The argument is ignored, so the row's id must
// equal the constructor's, as 16 does for CX_SCHEDULE.
template <class T>
CMDCOMP* Make(int) { return new T(); }

// For classes that serve several ids, such as CX_SOPT, or CX_INSTALL with 40 and 77: the component
// has to be told which one it is.
template <class T>
CMDCOMP* MakeWithId(int id) { return new T(id); }

#define BUILT(id, cls, make) {id, #cls, make}
#define OPTION(id) BUILT(id, CX_SOPT, &MakeWithId<CX_SOPT>)

// Ids must be unique because the first match wins; the order of rows does not matter to the
// lookup. The blank line (6) and the line without a command (9) have no row, since CMDLINE makes
// them directly.
const CMDCLASSROW g_classes[] = {
    BUILT(8, CX_EDITFILE, &Make<CX_EDITFILE>),
    BUILT(10, CX_SCRIPT, &Make<CX_SCRIPT>),
    BUILT(11, CX_APPLYFILE, &Make<CX_APPLYFILE>),
    BUILT(12, CX_EXITSCRIPT, &Make<CX_EXITSCRIPT>),
    OPTION(13),
    OPTION(14),
    OPTION(15),
    BUILT(16, CX_SCHEDULE, &Make<CX_SCHEDULE>),
    OPTION(17),
    OPTION(18),
    OPTION(19),
    BUILT(20, CX_PRINTFILE, &Make<CX_PRINTFILE>),
    BUILT(21, CX_UNAPPLYFILE, &Make<CX_UNAPPLYFILE>),
    BUILT(22, CX_RULESFILE, &Make<CX_RULESFILE>),
    BUILT(23, CX_EXITERROR, &Make<CX_EXITERROR>),
    BUILT(24, CX_MSGERROR, &Make<CX_MSGERROR>),
    BUILT(25, CX_TAKEPICTURE, &Make<CX_TAKEPICTURE>),
    OPTION(26),
    OPTION(27),
    OPTION(28),
    BUILT(29, CX_FINDCHANGES, &Make<CX_FINDCHANGES>),
    OPTION(30),
    BUILT(31, CX_MAXLOG, &Make<CX_MAXLOG>),
    BUILT(32, CX_SET, &Make<CX_SET>),
    BUILT(33, CX_LOGFILE, &Make<CX_LOGFILE>),
    BUILT(34, CX_OWFILES, &Make<CX_OWFILES>),
    OPTION(35),
    BUILT(36, CX_EXITDONE, &Make<CX_EXITDONE>),
    OPTION(37),
    OPTION(38),
    BUILT(39, CX_REGID, &Make<CX_REGID>),
    BUILT(40, CX_INSTALL, &MakeWithId<CX_INSTALL>),
    BUILT(41, CX_UNINSTALL, &Make<CX_UNINSTALL>),
    OPTION(42),
    OPTION(43),
    BUILT(44, CX_ISERVICE, &Make<CX_ISERVICE>),
    OPTION(45),
    OPTION(46),
    OPTION(47),
    BUILT(48, CX_PRIORITY, &Make<CX_PRIORITY>),
    BUILT(49, CX_WAIT, &Make<CX_WAIT>),
    BUILT(50, CX_CONTINUE, &Make<CX_CONTINUE>),
    BUILT(51, CX_RUN, &Make<CX_RUN>),
    BUILT(52, CX_DUMP, &Make<CX_DUMP>),
    OPTION(53),
    BUILT(54, CX_CREATESIF, &Make<CX_CREATESIF>),
    BUILT(55, CX_SPLITFILE, &Make<CX_SPLITFILE>),
    BUILT(56, CX_APPLYPENDING, &Make<CX_APPLYPENDING>),
    OPTION(57),
    OPTION(58),
    OPTION(59),
    OPTION(60),
    OPTION(61),
    OPTION(62),
    OPTION(63),
    OPTION(64),
    OPTION(65),
    OPTION(66),
    OPTION(67),
    OPTION(68),
    BUILT(69, CX_CREATEPACKAGE, &Make<CX_CREATEPACKAGE>),
    BUILT(71, CX_SUBSCRIBER, &Make<CX_SUBSCRIBER>),
    OPTION(72),
    OPTION(73),
    BUILT(74, CX_READSUBSCRFILE, &Make<CX_READSUBSCRFILE>),
    BUILT(75, CX_CREATEMSI, &Make<CX_CREATEMSI>),
    BUILT(76, CX_QUITCLIENT, &Make<CX_QUITCLIENT>),
    BUILT(77, CX_INSTALL, &MakeWithId<CX_INSTALL>),
    OPTION(78),
};

#undef BUILT
#undef OPTION

}  // namespace

// The table has no end marker, so a caller must take its length from CommandClassRowCount.
const CMDCLASSROW* CommandClassRows() { return g_classes; }

int CommandClassRowCount() { return static_cast<int>(sizeof(g_classes) / sizeof(g_classes[0])); }

const CMDCLASSROW* FindCommandClass(int id)
{
    // Rows are searched by id, not indexed by it: id 8 is at index 0 and there are gaps such as
    // 70. The pointer returned refers to the static table and must not be freed.
    for (const CMDCLASSROW& row : g_classes)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::unique_ptr<CMDCOMP> MakeCommandComponent(int id)
{
    const CMDCLASSROW* row = FindCommandClass(id);
    // make returns an object from plain new, so it is put into the unique_ptr at once and the
    // caller becomes its owner.
    return std::unique_ptr<CMDCOMP>(row ? row->make(id) : nullptr);
}
