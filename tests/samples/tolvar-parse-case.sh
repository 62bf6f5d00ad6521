#!/bin/sh
# One case of tolvar-parse as a user meets it:
#   tolvar-parse-case.sh TOLVAR_PARSE DATA_DIR CASE [VERSION]
# Fails, saying why, unless the exit status and the output are the case's;
# exits 77 (skipped) when the machine lacks what the case needs.
set -u
parse=$1
data=$2
case=$3
version=${4:-}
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
    # Named as given, at line and column 0.
    for file in missing.xml "$work/missing.xml" no/dir/x.xml "file://$work/missing.xml"; do
        run "$file"
        expect_status 2
        expect_err "^$file:0:0: fatal: .*could not be opened"
        [ ! -s out.txt ] || fail "a count line for $file"
    done
    ;;
schemes)
    # An argument naming another scheme is never read as a local path:
    # "https://../good.xml" from sub/ would name ../good.xml as a path.
    mkdir sub
    cd sub || exit 1
    cp ../good.xml good.xml
    for file in "https://../good.xml" "gopher:../good.xml" "ftp://../good.xml"; do
        run "$file"
        expect_status 2
        expect_err "^$file:0:0: fatal: .*protocol"
        [ ! -s out.txt ] || fail "a count line for $file"
    done
    # Paths and file: URLs are read as before.
    for file in ../good.xml "file:../good.xml" "file://$work/good.xml"; do
        run "$file"
        expect_status 0
        expect_out "^$file: elements=2 "
    done
    ;;
help)
    run --help
    expect_status 0
    expect_out "^usage: tolvar-parse \[options\] FILE\.\.\.$"
    for option in --api= --validate= --ns --no-ns --schema --no-schema --full-check --scanner= \
        --no-external --quiet --help --version; do
        expect_out "^  $option"
    done
    [ ! -s err.txt ] || fail "output on standard error"
    # Wherever it stands, and before any file is read.
    run good.xml --help missing.xml
    expect_status 0
    expect_out "^usage: "
    ;;
version)
    run --version
    expect_status 0
    [ "$(cat out.txt)" = "tolvar-parse $version" ] || fail "not 'tolvar-parse $version'"
    [ ! -s err.txt ] || fail "output on standard error"
    ;;
stdin)
    # Relative references resolve against the current directory.
    mkdir sub
    printf '<!ENTITY e "from the DTD">' >sub/a.dtd
    printf '<!DOCTYPE a SYSTEM "sub/a.dtd"><a>&e;</a>' >in.xml
    run --validate=never - <in.xml
    expect_status 0
    expect_out "^-: elements=1 attributes=0 characters=12 "
    run - <bad.xml
    expect_status 2
    expect_err "^stdin:1:[0-9]+: fatal: Expected end of tag 'a'$"
    run --api=dom - <good.xml
    expect_status 0
    expect_out "^-: elements=2 "
    ;;
locale)
    # Messages come in the user's locale: what it cannot write shows as '?'.
    printf '<\303\251></x>' >name.xml
    LC_ALL=C run name.xml
    expect_status 2
    expect_err "^$work/name.xml:1:[0-9]+: fatal: Expected end of tag '\?'$"
    utf8=$(locale -a 2>/dev/null | grep -i -m 1 -E '^c\.utf-?8$' || true)
    if [ -z "$utf8" ]; then
        echo "skipped the UTF-8 half of $case: no C.UTF-8 locale"
        exit 77
    fi
    LC_ALL=$utf8 run name.xml
    expect_status 2
    expect_err "^$work/name.xml:1:[0-9]+: fatal: Expected end of tag '$(printf '\303\251')'$"
    ;;
noexternal)
    # Without the option each external read goes ahead; with it each one
    # is a fatal error naming the refused id, and nothing of it is read.
    printf 'TOP SECRET' >secret.txt
    printf '<!ELEMENT d ANY> this is not a declaration' >secret.dtd
    printf '<!DOCTYPE d [<!ENTITY e SYSTEM "file://%s/secret.txt">]><d>&e;</d>' "$work" >general.xml
    printf '<!DOCTYPE d [<!ENTITY %% p SYSTEM "secret.dtd"> %%p;]><d/>' >parameter.xml
    printf '<!DOCTYPE d SYSTEM "secret.dtd"><d/>' >subset.xml
    run --validate=never general.xml
    expect_status 0
    expect_out "characters=10 "
    for args in "--validate=never parameter.xml" "--validate=never subset.xml"; do
        # shellcheck disable=SC2086
        run $args
        expect_status 2
    done
    for api in sax2 sax dom; do
        run --api=$api --no-external --validate=never general.xml
        expect_status 2
        expect_err "fatal: .*'file://$work/secret.txt'"
        for validate in never always; do
            run --api=$api --no-external --validate=$validate parameter.xml
            expect_status 2
            expect_err "fatal: .*'[^']*secret.dtd'"
        done
        run --api=$api --no-external --validate=always subset.xml
        expect_status 2
        expect_err "fatal: .*'[^']*secret.dtd'"
        # Not validating, the subset is not even opened.
        run --api=$api --no-external --validate=never subset.xml
        expect_status 0
    done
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
