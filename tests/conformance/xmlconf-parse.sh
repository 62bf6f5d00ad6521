#!/bin/sh
# Runs one conformance case through tolvar-parse:
# xmlconf-parse.sh SCANNER TOLVAR_PARSE VALIDATE NS FILE, SCANNER a scanner
# name or "default", VALIDATE and NS "1" or "0" as the runner fills them in.
set -u
scanner=$1
parse=$2
validate=never
[ "$3" = 1 ] && validate=always
ns=--no-ns
[ "$4" = 1 ] && ns=--ns
if [ "$scanner" = default ]; then
    exec "$parse" --quiet --validate=$validate $ns "$5"
fi
exec "$parse" --scanner="$scanner" --quiet --validate=$validate $ns "$5"
