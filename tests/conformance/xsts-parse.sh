#!/bin/sh
# Runs one case of the XML Schema test suite through tolvar-parse:
#   xsts-parse.sh schema TOLVAR_PARSE SCHEMA...
#   xsts-parse.sh instance TOLVAR_PARSE SCHEMA... INSTANCE
# Each SCHEMA is loaded (and cached) with --load-grammar before the
# instance is validated; full checking is on. Exit status as the runner
# reads it: for a schema 0 valid, 1 not; for an instance 0 valid, 1
# invalid, 2 schema not loaded or instance not well-formed.
set -u
mode=$1
parse=$2
shift 2
# Each schema becomes an option, in place; an instance stays last.
count=$#
index=0
for arg do
    shift
    index=$((index + 1))
    if [ "$mode" = instance ] && [ $index -eq $count ]; then
        set -- "$@" "$arg"
    else
        set -- "$@" "--load-grammar=$arg"
    fi
done
if [ "$mode" = instance ]; then
    exec "$parse" --quiet --full-check --validate=always "$@"
fi
"$parse" --quiet --full-check "$@"
status=$?
# A schema document that is not even well-formed is no valid schema.
[ $status -eq 2 ] && exit 1
exit $status
