// The collections under sequences of operations, side by side with the
// standard containers: RefHashTableOf against a map, ValueVectorOf against
// a vector, BitSet against units grown by its own rule, NameIdPool
// against a map and a list of ids. Misuse (an absent key, an index past
// the end, an id never handed out) must throw its code and change nothing.
// Input: the first byte picks the container and its sizes; the rest is a
// stream of operations.
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/BitSet.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMemory.hpp>

#include "support/FuzzSupport.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

// The entry point at the end picks one container per input, and its fuzz function builds that
// container beside a model made from standard types. Each round of the function's loop draws an
// operation and its arguments, applies it to both sides and compares what they answer; where the
// model says the call is invalid, expectThrow demands the exception instead and the model stays as
// it was. The loops stop when the input runs out or at the operation limit, so a long input cannot
// run without bound. The models store key numbers rather than texts, and keys() turns a number
// into its text.
const unsigned int kKeyCount = 24;
const unsigned int kMaxOperations = 3000;

// Keys as separate buffers: the tables keep the pointers they are given
// and find entries by the text, so a key is also looked up through a copy.
const std::vector<Text>& keys()
{
    // Built once and never changed, so the pointers taken from data() stay valid for every table
    // that keeps them, in this input and the next.
    static const std::vector<Text> texts = [] {
        std::vector<Text> out;
        for (unsigned int i = 0; i < kKeyCount; ++i) {
            // Key 0 is the empty string. The others are distinct because 7919 shares no factor
            // with 1000: 1 gives k919, 2 gives k838, 3 gives k757.
            const std::string name = i == 0 ? std::string() : "k" + std::to_string(i * 7919 % 1000);
            out.push_back(widen(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        }
        return out;
    }();
    return texts;
}

// Passes only when the call throws TException, or a type derived from it, with this code. An
// exception of another type is not caught here and leaves the function, and a call that returns
// normally reaches fail.
template <class TException, class TCall>
void expectThrow(TCall&& call, const int code, const char* what)
{
    try {
        call();
    } catch (const TException& e) {
        check(e.getCode() == code, what, "code " + std::to_string(e.getCode()));
        return;
    }
    fail(what, "nothing was thrown");
}

// The table's element type. A Value is made with new for each put and never deleted by the test,
// except when orphanKey hands it back.
struct Value : public XMemory {
    explicit Value(int v)
        : value(v)
    {
    }
    int value;
};

// The model maps a key's number to the value last put under it. Each round draws the operation and
// key first, so an absent key comes up naturally and exercises the throwing branches.
void fuzzHashTable(FuzzedDataProvider& provider)
{
    // Sizes on both sides of the 24 keys are tried, down to 1.
    RefHashTableOf<Value> table(provider.ConsumeIntegralInRange<unsigned int>(1, 40), true);
    std::map<unsigned int, int> model;
    for (unsigned int n = 0; n < kMaxOperations && provider.remaining_bytes(); ++n) {
        const unsigned int op = provider.ConsumeIntegralInRange<unsigned int>(0, 9);
        const unsigned int k = provider.ConsumeIntegralInRange<unsigned int>(0, kKeyCount - 1);
        // A second buffer with the same text, used for lookups; it dies at the end of the round.
        // Whatever the table is to keep must therefore be the pointer from keys(), never this one.
        Text copy = keys()[k];
        void* const key = const_cast<XMLCh*>(keys()[k].data());
        const bool present = model.count(k) != 0;
        switch (op) {
        case 0:
        case 1: {
            const int v = provider.ConsumeIntegral<std::int16_t>();
            // Putting a key that is already there must replace its value, as the assignment to the
            // model does.
            table.put(key, new Value(v));
            model[k] = v;
            break;
        }
        case 2: {
            const Value* const found = table.get(copy.data());
            // model[k] is evaluated only when the key is present; otherwise operator[] would add
            // an entry to the model.
            check(present ? found && found->value == model[k] : !found, "get finds what was put");
            check(table.containsKey(copy.data()) == present, "containsKey");
            break;
        }
        case 3:
            if (present) {
                table.removeKey(copy.data());
                model.erase(k);
            } else {
                expectThrow<NoSuchElementException>([&] { table.removeKey(copy.data()); },
                    XMLExcepts::KeyCouldNotFoundHashTable, "removing an absent key throws 50");
            }
            break;
        case 4:
            if (present) {
                // Orphaning ends the table's ownership, so the unique_ptr has to delete the value.
                std::unique_ptr<Value> orphan(table.orphanKey(copy.data()));
                check(orphan && orphan->value == model[k], "orphanKey hands back the value");
                model.erase(k);
            } else {
                expectThrow<NoSuchElementException>([&] { table.orphanKey(copy.data()); },
                    XMLExcepts::KeyCouldNotFoundHashTable, "orphaning an absent key throws 50");
            }
            break;
        case 5: {
            const unsigned int to = provider.ConsumeIntegralInRange<unsigned int>(0, kKeyCount - 1);
            void* const toKey = const_cast<XMLCh*>(keys()[to].data());
            if (present) {
                table.transferElement(copy.data(), toKey);
                // The value is read before the erase and stored after it, so a move onto the same
                // key keeps the entry: with k and to both 3, entry 3 goes away and comes back with
                // its value. If the target key already had an entry, the moved value replaces it.
                const int v = model[k];
                model.erase(k);
                model[to] = v;
            } else {
                expectThrow<NoSuchElementException>([&] { table.transferElement(copy.data(), toKey); },
                    XMLExcepts::KeyCouldNotFoundHashTable, "moving an absent key throws 50");
            }
            break;
        }
        case 6:
            // Emptying happens for only one draw in eight here, and one in sixteen for
            // reinitialize below, so that the table has a chance to fill up between times.
            if (provider.ConsumeIntegralInRange<unsigned int>(0, 7) == 0) {
                table.removeAll();
                model.clear();
            }
            break;
        case 7:
            if (provider.ConsumeIntegralInRange<unsigned int>(0, 15) == 0) {
                table.reinitialize(0);
                model.clear();
            }
            break;
        default: {
            // Every entry once, under its own key.
            std::map<unsigned int, int> seen;
            RefHashTableOfEnumerator<Value> entries(&table);
            // The first pass only walks the values to the end; Reset must then make the second
            // pass start over from the first entry.
            while (entries.hasMoreElements()) {
                const Value& value = entries.nextElement();
                (void)value;
            }
            entries.Reset();
            while (entries.hasMoreElements()) {
                const XMLCh* const entryKey = static_cast<const XMLCh*>(entries.nextElementKey());
                unsigned int index = kKeyCount;
                // The enumerator gives back a key pointer, so its number is found by comparing
                // texts. An index still at kKeyCount means the table returned a key that was never
                // put.
                for (unsigned int i = 0; i < kKeyCount; ++i)
                    if (units(keys()[i].data()) == units(entryKey))
                        index = i;
                check(index < kKeyCount && !seen.count(index), "the enumerator gives each key once");
                // The value comes from a lookup, because nextElement would move the enumerator on
                // to another entry.
                seen[index] = table.get(entryKey)->value;
            }
            check(seen == model, "the enumerator gives every entry");
            // The second pass has used up the enumerator, so one more step must throw.
            expectThrow<NoSuchElementException>([&] { entries.nextElement(); },
                XMLExcepts::EnumeratorContainsNoMoreElements, "an enumerator past its end throws 30");
            check(table.isEmpty() == model.empty(), "isEmpty");
            break;
        }
        }
    }
}

// Each round draws an index and a value whether or not the operation uses them, and the counts are
// compared after every round, including those in which a call threw.
void fuzzValueVector(FuzzedDataProvider& provider)
{
    ValueVectorOf<int> vector(provider.ConsumeIntegralInRange<unsigned int>(1, 8));
    std::vector<int> model;
    for (unsigned int n = 0; n < kMaxOperations && provider.remaining_bytes(); ++n) {
        const unsigned int op = provider.ConsumeIntegralInRange<unsigned int>(0, 8);
        // The range goes two past the count. With 3 elements, at runs from 0 to 5: 3 is valid for
        // an insertion only, while 4 and 5 are valid for none of the calls that must throw.
        const unsigned int at = provider.ConsumeIntegralInRange<unsigned int>(0, static_cast<unsigned int>(model.size()) + 2);
        const int v = provider.ConsumeIntegral<std::int16_t>();
        switch (op) {
        case 0:
        case 1:
            vector.addElement(v);
            model.push_back(v);
            break;
        case 2:
            if (at < model.size()) {
                vector.setElementAt(v, at);
                model[at] = v;
            } else {
                expectThrow<ArrayIndexOutOfBoundsException>([&] { vector.setElementAt(v, at); },
                    XMLExcepts::PassedIndexPastEndVector, "setting past the end throws 109");
            }
            break;
        case 3:
            if (at <= model.size()) {
                vector.insertElementAt(v, at);
                model.insert(model.begin() + at, v);
            } else {
                expectThrow<ArrayIndexOutOfBoundsException>([&] { vector.insertElementAt(v, at); },
                    XMLExcepts::PassedIndexPastEndVector, "inserting past the end throws 109");
            }
            break;
        case 4:
            if (at < model.size()) {
                vector.removeElementAt(at);
                model.erase(model.begin() + at);
            } else {
                expectThrow<ArrayIndexOutOfBoundsException>([&] { vector.removeElementAt(at); },
                    XMLExcepts::PassedIndexPastEndVector, "removing past the end throws 109");
            }
            break;
        case 5:
            if (at < model.size())
                check(vector.elementAt(at) == model[at], "elementAt");
            else
                expectThrow<ArrayIndexOutOfBoundsException>([&] { vector.elementAt(at); },
                    XMLExcepts::PassedIndexPastEndVector, "reading past the end throws 109");
            break;
        case 6: {
            // The start is held to the model's size, since an iterator beyond end() is undefined.
            // A search that starts past the end is expected to find nothing rather than to throw.
            const bool found = std::find(model.begin() + std::min<std::size_t>(at, model.size()), model.end(), v) != model.end();
            check(vector.containsElement(v, at) == found, "containsElement");
            break;
        }
        case 7:
            if (v % 16 == 0) {
                vector.removeAllElements();
                model.clear();
            }
            break;
        default: {
            // Its own element added again, and copies that match it.
            if (!model.empty() && at < model.size()) {
                // The argument comes from the vector itself, so the value must survive any growth
                // that the addition causes.
                vector.addElement(vector.elementAt(at));
                model.push_back(model[at]);
            }
            const ValueVectorOf<int> copy(vector);
            // Starts with room for one element, so that the assignment also has to cope with a
            // source larger than its target.
            ValueVectorOf<int> assigned(1);
            assigned = vector;
            for (unsigned int i = 0; i < model.size(); ++i)
                check(copy.elementAt(i) == model[i] && assigned.elementAt(i) == model[i], "copies hold the elements");
            check(copy.size() == model.size() && assigned.size() == model.size(), "copies hold the count");
            break;
        }
        }
        check(vector.size() == model.size() && vector.curCapacity() >= vector.size(), "the count follows");
    }
}

// Bit sets as their units, grown by ensureCapacity's rule: the needed
// units, or one more than now, whichever is more.
struct ModelBits {
    // Bit n is bit n % 32 of unit n / 32, so bit 40 is bit 8 of unit 1.
    std::vector<std::uint32_t> units;

    // Takes a count of bits, not an index, in 64 bits so that index + 1 cannot wrap. From two
    // units, 65 bits need 65 / 32 + 1 = 3 units, while 64 bits change nothing. New units are
    // clear, and the model never shrinks.
    void ensure(const unsigned long long bits)
    {
        const std::size_t needed = static_cast<std::size_t>(bits / 32 + (bits % 32 ? 1 : 0));
        if (needed <= units.size())
            return;
        units.resize(std::max(needed, units.size() + 1), 0);
    }
    bool get(const unsigned int bit) const { return bit / 32 < units.size() && (units[bit / 32] >> (bit % 32) & 1); }
};

// Compares everything a set can tell about itself with the model: size, single bits, the two
// summaries and the hash.
void checkSame(const BitSet& bits, const ModelBits& model, const char* what)
{
    check(bits.size() == model.units.size() * 32, what, "size " + std::to_string(bits.size()));
    // Forty bits past the end cover one whole missing unit and part of the next; they must all
    // read as clear.
    for (unsigned int bit = 0; bit < bits.size() + 40; ++bit)
        check(bits.get(bit) == model.get(bit), what, "bit " + std::to_string(bit));
    // With no units at all both flags stay true, so an empty set must report itself both all set
    // and all clear.
    bool allSet = true;
    bool allClear = true;
    for (const std::uint32_t unit : model.units) {
        allSet = allSet && unit == 0xFFFFFFFFu;
        allClear = allClear && unit == 0;
    }
    check(bits.allAreSet() == allSet && bits.allAreCleared() == allClear, what, "all set or clear");
    // The expected hash shifts left by one and mixes in each byte, lowest byte of a unit first. A
    // single unit 0x102 gives bytes 2, 1, 0, 0 and so h = 2, 5, 10, 20. Taking bytes by shifting
    // makes the result independent of the machine's byte order.
    unsigned int h = 0;
    for (const std::uint32_t unit : model.units)
        for (int byte = 0; byte < 4; ++byte)
            h = (h << 1) ^ (unit >> (8 * byte) & 0xFF);
    check(bits.hash(997) == h % 997, what, "hash");
}

// Two sets are kept so that the combining operations have a partner of another size. After each
// round the changed set is checked bit by bit and the pair is compared with equals.
void fuzzBitSet(FuzzedDataProvider& provider)
{
    BitSet a(provider.ConsumeIntegralInRange<unsigned int>(0, 100));
    BitSet b(provider.ConsumeIntegralInRange<unsigned int>(0, 100));
    ModelBits models[2];
    // The model takes its starting size from the set, not from the number requested, so what is
    // checked is that the size is a multiple of 32.
    models[0].ensure(a.size());
    models[1].ensure(b.size());
    check(models[0].units.size() * 32 == a.size() && models[1].units.size() * 32 == b.size(), "a new set's size");
    BitSet* const sets[2] = { &a, &b };
    // A tenth of the usual limit, as every round ends in a walk over all bits of a set.
    for (unsigned int n = 0; n < kMaxOperations / 10 && provider.remaining_bytes(); ++n) {
        const unsigned int op = provider.ConsumeIntegralInRange<unsigned int>(0, 9);
        const unsigned int which = provider.ConsumeIntegralInRange<unsigned int>(0, 1);
        BitSet& set = *sets[which];
        ModelBits& model = models[which];
        unsigned int bit = provider.ConsumeIntegralInRange<unsigned int>(0, 400);
        switch (op) {
        case 0:
        case 1:
            set.set(bit);
            model.ensure(bit + 1ull);
            model.units[bit / 32] |= 1u << (bit % 32);
            break;
        case 2:
            set.clear(bit);
            // Clearing a bit beyond the end grows the set just as setting one does.
            model.ensure(bit + 1ull);
            model.units[bit / 32] &= ~(1u << (bit % 32));
            break;
        case 3:
            set.clearAll();
            std::fill(model.units.begin(), model.units.end(), 0);
            break;
        case 4:
        case 5:
        case 6: {
            const BitSet& other = *sets[1 - which];
            const ModelBits otherModel = models[1 - which];
            model.ensure(otherModel.units.size() * 32ull);
            // The set first grows to the other's size. If it is the longer one, its extra units
            // stay as they are, even for andWith: with four units against two, units 2 and 3 keep
            // their bits.
            for (std::size_t i = 0; i < otherModel.units.size(); ++i) {
                if (op == 4)
                    model.units[i] &= otherModel.units[i];
                else if (op == 5)
                    model.units[i] |= otherModel.units[i];
                else
                    model.units[i] ^= otherModel.units[i];
            }
            if (op == 4)
                set.andWith(other);
            else if (op == 5)
                set.orWith(other);
            else
                set.xorWith(other);
            break;
        }
        case 7:
            set.ensureCapacity(bit);
            // Here bit is a count, so no 1 is added: 64 needs two units, whereas setting bit 64
            // needs three.
            model.ensure(bit);
            break;
        case 8:
            // A bit whose set would need more than 32 bits of size.
            bit = 0xFFFFFFFFu;
            // The model is left alone, so the checkSame after the switch shows that the refused
            // call changed neither size nor bits.
            expectThrow<ArrayIndexOutOfBoundsException>([&] { set.set(bit); }, XMLExcepts::BitIndexBeyondSetSize,
                "a bit past the 32-bit size throws 11");
            break;
        default: {
            const BitSet copy(set);
            checkSame(copy, model, "a copy holds the same bits");
            check(copy.equals(set), "a copy equals its source");
            break;
        }
        }
        checkSame(set, model, "the bits follow");
        // Size counts as well as content: two clear sets of 32 and 64 bits are not equal.
        const bool same = models[0].units == models[1].units;
        check(a.equals(b) == same && b.equals(a) == same && a.equals(a), "equals compares count and units");
    }
}

// The pool's element type. It holds its own copy of the key text, so the pointer from getKey lasts
// as long as the element. The test never calls setId; the id that getId reports after a put comes
// from the pool.
class Named : public XMemory {
public:
    explicit Named(const unsigned int keyIndex)
        : fKey(keys()[keyIndex])
        , fKeyIndex(keyIndex)
    {
    }
    const XMLCh* getKey() const { return fKey.data(); }
    void setId(const unsigned int id) { fId = id; }
    unsigned int getId() const { return fId; }
    unsigned int keyIndex() const { return fKeyIndex; }

private:
    Text fKey;
    unsigned int fKeyIndex;
    unsigned int fId = 0;
};

void fuzzNameIdPool(FuzzedDataProvider& provider)
{
    NameIdPool<Named> pool(provider.ConsumeIntegralInRange<unsigned int>(1, 30),
        provider.ConsumeIntegralInRange<unsigned int>(0, 6));
    std::map<unsigned int, unsigned int> idOfKey;
    // Slot 0 is a filler because ids start at 1. The vector's size is thus always the next id to
    // be handed out: after two names it is 3.
    std::vector<unsigned int> keyOfId(1, 0);
    for (unsigned int n = 0; n < kMaxOperations && provider.remaining_bytes(); ++n) {
        const unsigned int op = provider.ConsumeIntegralInRange<unsigned int>(0, 5);
        const unsigned int k = provider.ConsumeIntegralInRange<unsigned int>(0, kKeyCount - 1);
        const Text copy = keys()[k];
        switch (op) {
        case 0:
        case 1: {
            // The test owns the element until put has succeeded. When put throws for a duplicate
            // name, the unique_ptr deletes it; after a success, release leaves it to the pool.
            std::unique_ptr<Named> element(new Named(k));
            if (idOfKey.count(k)) {
                expectThrow<IllegalArgumentException>([&] { pool.put(element.get()); },
                    XMLExcepts::ElementAlreadyExists, "a name already in the pool throws 64");
                break;
            }
            const unsigned int id = pool.put(element.get());
            check(id == keyOfId.size() && element->getId() == id, "ids count up from 1");
            element.release();
            idOfKey[k] = id;
            keyOfId.push_back(k);
            break;
        }
        case 2: {
            const Named* const found = pool.getByKey(copy.data());
            check(idOfKey.count(k) ? found && found->getId() == idOfKey[k] : !found, "getByKey");
            check(pool.containsKey(copy.data()) == (idOfKey.count(k) != 0), "containsKey");
            break;
        }
        case 3: {
            // Reaches 0 and two ids past the last. After two names the range is 0 to 4, of which 1
            // and 2 are valid and 0, 3 and 4 must throw.
            const unsigned int id = provider.ConsumeIntegralInRange<unsigned int>(0, static_cast<unsigned int>(keyOfId.size()) + 1);
            if (id && id < keyOfId.size())
                check(pool.getById(id)->keyIndex() == keyOfId[id], "getById");
            else
                expectThrow<IllegalArgumentException>([&] { pool.getById(id); }, XMLExcepts::PassedIdNotValidPool,
                    "an id never handed out throws 66");
            break;
        }
        case 4:
            if (provider.ConsumeIntegralInRange<unsigned int>(0, 7) == 0) {
                pool.removeAll();
                idOfKey.clear();
                // Back to the filler alone, so the next name put must get id 1 again.
                keyOfId.assign(1, 0);
            }
            break;
        default: {
            // In id order, each element once.
            NameIdPoolEnumerator<Named> elements(&pool);
            for (std::size_t id = 1; id < keyOfId.size(); ++id) {
                check(elements.hasMoreElements(), "the enumerator gives every element");
                check(elements.nextElement().keyIndex() == keyOfId[id], "the enumerator goes by id");
            }
            // For an empty pool the loop does not run, and the enumerator must be at its end from
            // the start.
            check(!elements.hasMoreElements(), "the enumerator ends after the last element");
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    FuzzedDataProvider provider(data, size);
    // FuzzedDataProvider takes integers from the end of the data, so the last byte of the input
    // makes this choice, modulo 4: 0x0A gives 2, the bit sets. With an empty input the result is
    // 0. This matters when seeds are written by hand.
    switch (provider.ConsumeIntegralInRange<unsigned int>(0, 3)) {
    case 0:
        fuzzHashTable(provider);
        break;
    case 1:
        fuzzValueVector(provider);
        break;
    case 2:
        fuzzBitSet(provider);
        break;
    default:
        fuzzNameIdPool(provider);
        break;
    }
    return 0;
}
