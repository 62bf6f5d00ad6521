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
    # A name the namespace-aware DOM refuses ends that file's parse, not the
    # program.
    printf '<r xmlns:p="urn:p"><p:0a/></r>' >refused.xml
    run --api=dom refused.xml good.xml
    expect_status 2
    expect_err "^refused.xml:0:0: fatal: .+"
    expect_out "^good.xml: elements="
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
        --load-grammar= --no-external --quiet --help --version; do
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
    printf '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="d" type="xs:int"/></xs:schema>' >secret.xsd
    printf '<d xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="secret.xsd">x</d>' >hint.xml
    # The schema a hint names is read (its type refuses the text)...
    run --validate=always hint.xml
    expect_status 1
    # ...unless schema processing is off.
    run --no-external --no-schema hint.xml
    expect_status 0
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
        for validate in never always; do
            run --api=$api --no-external --validate=$validate hint.xml
            expect_status 2
            expect_err "fatal: .*'secret.xsd'"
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
    for args in "--bogus good.xml" "--scanner=Nope good.xml" "--validate=sometimes good.xml" "" \
        "--load-grammar good.xml" "--load-grammar= good.xml"; do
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
schema)
    # Validated against the schemas its hints name, through each API: the
    # keys and key references hold; a member id given twice is a duplicate
    # key, and the loan of the member whose id is gone refers to no key.
    cp "$data/library.xsd" "$data/people.xsd" .
    sed 's/id="m2"/id="m1"/' "$data/library.xml" >twice.xml
    for api in sax2 sax dom; do
        run --api=$api --validate=always "$data/library.xml"
        expect_status 0
        expect_out "^$data/library.xml: elements=21 "
        [ ! -s err.txt ] || fail "reports on the valid library ($api)"
        run --api=$api --validate=always twice.xml
        expect_status 1
        expect_out "^twice.xml: elements=21 "
        expect_err "^$work/twice.xml:21:[0-9]+: error: Duplicate key value declared for identity constraint of element 'library'\.$"
        expect_err "^$work/twice.xml:24:[0-9]+: error: The key for identity constraint of element 'library' is not found\.$"
    done
    ;;
loadgrammar)
    # A schema loaded first validates the documents that name none; one
    # whose namespace is loaded already (here imported) is not read again.
    cp "$data/library.xsd" "$data/people.xsd" .
    sed 's/ xsi:schemaLocation="[^"]*"//' "$data/library.xml" >nohint.xml
    sed 's/id="m2"/id="m1"/' nohint.xml >twice.xml
    run --validate=always nohint.xml
    expect_status 1
    expect_err "error: Unknown element 'library'$"
    for api in sax2 sax dom; do
        run --api=$api --validate=always --load-grammar=library.xsd nohint.xml
        expect_status 0
        expect_out "^nohint.xml: elements=21 "
        [ ! -s err.txt ] || fail "reports on the valid library ($api)"
        run --api=$api --validate=always --load-grammar=library.xsd --load-grammar=people.xsd twice.xml
        expect_status 1
        expect_err "^people.xsd:0:0: warning: a schema of its namespace is loaded already: not read again$"
        expect_err "^$work/twice.xml:21:[0-9]+: error: Duplicate key value"
    done
    # No file to parse: only the schemas are read.
    run --load-grammar=library.xsd
    expect_status 0
    [ ! -s out.txt ] && [ ! -s err.txt ] || fail "output from loading a valid schema"
    # A schema error is a validity error; a schema that is not well formed,
    # holds no element or cannot be opened is a fatal one. Either way the
    # files that follow are parsed.
    printf '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">\n<xs:element name="a" type="nope"/></xs:schema>' >wrong.xsd
    printf '<xs:schema' >broken.xsd
    printf '<!-- no element -->' >none.xsd
    run --load-grammar=wrong.xsd good.xml
    expect_status 1
    expect_err "^$work/wrong.xsd:2:[0-9]+: error: "
    expect_out "^good.xml: elements=2 "
    for file in broken.xsd none.xsd missing.xsd; do
        run --load-grammar=$file good.xml
        expect_status 2
        expect_err "fatal: "
        expect_out "^good.xml: elements=2 "
    done
    expect_err "^missing.xsd:0:0: fatal: no schema could be read from the file$"
    ;;
*)
    echo "unknown case $case"
    exit 1
    ;;
esac
echo "passed $case"
