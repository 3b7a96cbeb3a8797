// Package variables: named values a package sets as environment variables of
// the installing process before its records are installed, so that paths,
// INI values and registry data naming them between percent signs resolve on
// each computer. This file holds what a package stores of them; resolving
// them on a workstation is the install engine's (install/varresolve.cpp).
// Readers return false on a short read; nothing here shows a message.
#ifndef PACKAGEFILES_VARIABLES_H
#define PACKAGEFILES_VARIABLES_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"

#include <windows.h>

class GMEM;
class VARHISTORY;

// Where a variable's value comes from.
enum VARSOURCE : BYTE {
    VARSOURCE_ENVIRONMENT = 0,   // the environment variable of the same name
    VARSOURCE_NAMED = 1,         // the environment variable the parameter names
    VARSOURCE_REGISTRY = 2,      // the value "key path\value name" of the parameter
    VARSOURCE_PROGRAM = 3,       // the folder of the program file the parameter names
    VARSOURCE_INI = 4,           // the INI entry "file=section=key" of the parameter
    VARSOURCE_FIXED = 5,         // the default value
};

// When the user is asked for the value.
enum VARPROMPT : BYTE {
    VARPROMPT_NEVER = 0,
    VARPROMPT_WHEN_EMPTY = 1,
    VARPROMPT_ALWAYS = 2,
};

// Where a program file is looked for (source 3).
enum : DWORD {
    VARSEARCH_APP_PATHS = 0x1,
    VARSEARCH_PATH = 0x2,
    VARSEARCH_FIXED_DRIVES = 0x4,
    VARSEARCH_NETWORK_DRIVES = 0x8,
    VARSEARCH_DEFAULT = 0x7,
};

// Value checks and resolution results (the command result codes).
enum : int {
    VARRESULT_OK = 0,
    VARRESULT_NOT_DEFINED = 19,
    VARRESULT_NOT_CORRECT = 20,
    VARRESULT_NO_FOLDER = 21,
    VARRESULT_DECLINED = 23,
    VARRESULT_NO_USER = 34,
};

class VARIABLE : public BASEOBJ {
public:
    explicit VARIABLE(LPCSTR name = nullptr);

    void CopyFrom(const BASEOBJ& other) override;
    // By name, under the program-wide case rule.
    int Compare(const BASEOBJ& other) const override;
    BASEOBJ* CreateNew() const override;

    // 0 when value fits; 19 (empty) or 20 when its length lies outside the
    // minimum and maximum; 21 when the path check fails.
    int CheckValue(LPCSTR value) const;
    // Finds the value, asks the user when the prompt mode says so, checks it
    // and sets the environment variable. 0 or a result code above; with
    // showErrors a failure other than 23 and 34 shows warning 566 or 567.
    // history may be null. Defined by the install engine.
    int Resolve(HWND owner, VARHISTORY* history, bool showErrors);

    //   word 5          extension length
    //   dword           search flags
    //   byte            remembered
    //   string name, string default value, byte source, string parameter,
    //   string second text, dword minimum, dword maximum, dword order,
    //   byte path check, byte folder must exist, byte prompt mode,
    //   string prompt text, string third text
    bool Write(GMEM& stream) const;
    // The search flags only when the extension holds 4 bytes (else 7), the
    // remembered byte only when it holds one more (else 1); the rest of the
    // extension is skipped.
    bool Read(GMEM& stream);
    // The older form: the current one without the extension and the second
    // text, which travel in the requirements' extension instead.
    bool WriteOlder(GMEM& stream) const;
    bool ReadOlder(GMEM& stream);

    STR name;
    STR defaultValue;
    BYTE source = VARSOURCE_ENVIRONMENT;
    STR parameter;
    STR secondText;             // kept for the family's editors
    DWORD minLength = 1;
    DWORD maxLength = 255;
    DWORD order = 0;
    BYTE pathCheck = 0;
    BYTE mustExist = 0;
    BYTE remembered = 1;        // 0: a per-user variable
    BYTE promptMode = VARPROMPT_NEVER;
    STR promptText;
    STR thirdText;              // kept for the family's editors
    DWORD searchFlags = VARSEARCH_DEFAULT;
};

class VARARRAY : public IARRAY<VARIABLE> {
public:
    VARARRAY() : IARRAY<VARIABLE>(32) {}
    VARARRAY(const VARARRAY& other);
    VARARRAY& operator=(const VARARRAY& other);

    // Resolves every variable in ascending order (equal orders in the order
    // stored); the first non-zero code ends it. Defined by the install engine.
    int ResolveAll(HWND owner, VARHISTORY* history, bool showErrors);

    //   counted field   written empty
    //   long count      n
    //   n variables     (VARIABLE::Write)
    bool Write(GMEM& stream) const;
    // Empties the array first; keeps the variables read before a failure.
    bool Read(GMEM& stream);
    // Empties the array, then appends a copy of each of other's variables.
    void CopyFrom(const VARARRAY& other);
};

#endif
