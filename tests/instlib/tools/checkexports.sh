#!/bin/sh
# Reads the export table of iwinstlb.dll with objdump and checks that every
# export is there under its plain name and its decorated standard-call name.
# Usage: checkexports.sh <objdump> <dll>
set -u
table=$("$1" -p "$2") || exit 1
missing=0
for name in IWSrvcInst IWSrvcStts KDSrvcInst KDSrvcStts IWSrvcUninst ShellUninst IWCheckCom \
            IWCheckRules IWCheckRules2 IWCheckRules3 IWCheckRules4 IWCheckRules5 IWCheckRules6 \
            IWCheckRules7 IWCheckRules8 IWCheckRules9 IWCheckRules10 IWCheckRules11 IWCheckRules12 \
            IWCheckFileVer KillUninstall ExpandPath; do
    for exported in "$name" "_$name@4"; do
        if ! printf '%s\n' "$table" | grep -Eq "[[:space:]]$exported\$"; then
            echo "missing export: $exported"
            missing=1
        fi
    done
done
exit $missing
