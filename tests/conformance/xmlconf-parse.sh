#!/bin/sh
# Runs one conformance case through tolvar-parse with the well-formedness
# scanner: xmlconf-parse.sh TOLVAR_PARSE VALIDATE NS FILE, VALIDATE and NS
# "1" or "0" as the runner fills them in.
set -u
parse=$1
validate=never
[ "$2" = 1 ] && validate=always
ns=--no-ns
[ "$3" = 1 ] && ns=--ns
exec "$parse" --scanner=WFXMLScanner --quiet --validate=$validate $ns "$4"
