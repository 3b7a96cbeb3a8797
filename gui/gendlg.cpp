/*
 * Builds prompts by adding handlers to the list of the dialog base. A GENDLG constructor picks the
 * template and adds handlers for the text and title; STRDLG then adds the one that moves the typed
 * string.
 */
#include "gui/gendlg.h"

#include "gui/resids.h"
#include "gui/statichandler.h"
#include "gui/strhandler.h"

#include <memory>

namespace {

bool HasText(LPCSTR text) { return text && *text; }

} // namespace

GENDLG::GENDLG(CWnd* parent, LPCSTR title, LPCSTR text, int helpId)
    : IWSDLG(parent, HasText(text) ? "GENERICSTRING2" : "GENERICSTRING", title, helpId)
{
    AddTextHandlers(title, text);
}

GENDLG::GENDLG(CWnd* parent, LPCSTR templateName, LPCSTR title, LPCSTR text, int helpId)
    : IWSDLG(parent, templateName, title, helpId)
{
    AddTextHandlers(title, text);
}

void GENDLG::AddTextHandlers(LPCSTR title, LPCSTR text)
{
    // An empty text gets no handler; "GENERICSTRING" has no control for it.
    if (HasText(text))
        m_handlers.Add(std::make_unique<STATICTEXTHANDLER>(IDC_GENERIC_TEXT, text));
    if (HasText(title))
        m_handlers.Add(std::make_unique<STATICTEXTHANDLER>(IDC_GENERIC_TITLE, title));
}

STRDLG::STRDLG(CWnd* parent, STR* bound, int maximum, LPCSTR title, LPCSTR text, int helpId)
    : GENDLG(parent, title, text, helpId)
{
    m_handlers.Add(std::make_unique<STRHANDLER>(IDC_GENERIC_EDIT, bound, 1, maximum));
}
