#!/bin/sh
# One case of tolvar-parse as a user meets it:
#   tolvar-parse-case.sh TOLVAR_PARSE DATA_DIR CASE
# Fails, saying why, unless the exit status and the output are the case's.
set -u
parse=$1
data=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '<a></b>' >bad.xml
printf '<a>x<b/>y</a>' >good.xml

run() {
    "$parse" "$@" >out.txt 2>err.txt
    status=$?
}
fail() {
    echo "FAILED $case: $1"
    echo "--- exit $status, stdout:"; cat out.txt
    echo "--- stderr:"; cat err.txt
    exit 1
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_out() { grep -Eq "$1" out.txt || fail "no line on standard output matches '$1'"; }
expect_err() { grep -Eq "$1" err.txt || fail "no line on standard error matches '$1'"; }
counts() { sed -n 's/^[^:]*: \(elements=[0-9]* \)attributes=[0-9]* \(characters=[0-9]*\) .*/\1\2/p' out.txt; }

case $case in
catalog)
    run "$data/catalog.xml"
    expect_status 0
    expect_out "^$data/catalog.xml: elements=[0-9]+ attributes=[0-9]+ characters=[0-9]+ time=[0-9.]+ ms$"
    [ "$(wc -l <out.txt)" -eq 1 ] || fail "more than one count line"
    ;;
fatal)
    run bad.xml
    expect_status 2
    expect_err "^$work/bad.xml:1:[0-9]+: fatal: Expected end of tag 'a'$"
    ;;
missing)
    run missing.xml
    expect_status 2
    expect_err "^$work/missing.xml:"
    ;;
usage)
    for args in "--bogus good.xml" "--scanner=Nope good.xml" "--validate=sometimes good.xml" ""; do
        # shellcheck disable=SC2086
        run $args
        expect_status 64
        [ ! -s out.txt ] || fail "output before the usage error ($args)"
    done
    ;;
apis)
    run --api=sax2 "$data/catalog.xml"
    sax2=$(counts)
    run --api=sax "$data/catalog.xml"
    sax1=$(counts)
    [ -n "$sax2" ] && [ "$sax1" = "$sax2" ] || fail "SAX counts '$sax1' differ from SAX2 counts '$sax2'"
    run --api=dom "$data/catalog.xml"
    expect_status 0
    dom=$(sed -n 's/.*\(elements=[0-9]*\) attributes=[0-9]* \(characters=[0-9]*\).*/\1 \2/p' out.txt)
    run --api=sax2 "$data/catalog.xml"
    sax2=$(sed -n 's/.*\(elements=[0-9]*\) attributes=[0-9]* \(characters=[0-9]*\).*/\1 \2/p' out.txt)
    [ -n "$dom" ] && [ "$dom" = "$sax2" ] || fail "DOM counts '$dom' differ from SAX2 counts '$sax2'"
    run --api=dom "$work/bad.xml"
    expect_status 2
    ;;
validated)
    # The DOM tree of a DTD-validated document counts as SAX2 reports it:
    # defaulted attributes in, ignorable white space out.
    run --api=dom --validate=always "$data/orders.xml"
    expect_status 0
    dom=$(counts)
    run --api=sax2 --validate=always "$data/orders.xml"
    expect_status 0
    sax2=$(counts)
    [ -n "$dom" ] && [ "$dom" = "$sax2" ] || fail "DOM counts '$dom' differ from SAX2 counts '$sax2'"
    run --api=dom --validate=always --no-ns "$data/orders.xml"
    expect_status 0
    [ "$(counts)" = "$sax2" ] || fail "DOM counts without namespaces '$(counts)' differ from '$sax2'"
    ;;
mixed)
    run good.xml bad.xml
    expect_status 2
    expect_out "^good.xml: elements=2 attributes=0 characters=2 "
    grep -q "^bad.xml:" out.txt && fail "a count line for the bad file"
    run --quiet good.xml
    expect_status 0
    [ ! -s out.txt ] || fail "output with --quiet"
    ;;
scanners)
    for scanner in WFXMLScanner IGXMLScanner SGXMLScanner DGXMLScanner; do
        run --scanner=$scanner --validate=never file://$work/good.xml
        expect_status 0
        expect_out "elements=2 "
    done
    ;;
*)
    echo "unknown case $case"
    exit 1
    ;;
esac
echo "passed $case"
