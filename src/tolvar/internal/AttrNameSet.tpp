namespace tolvar {

// Open addressing with linear probing: a slot of another generation ends
// a probe.
template <class TSame>
AttrNameSet::Entry* AttrNameSet::find(const unsigned int hash, TSame sameName)
{
    if (!fCapacity)
        return 0;
    const unsigned int mask = fCapacity - 1;
    for (unsigned int position = hash;; ++position) {
        Entry* const entry = &fSlots[position & mask];
        if (entry->generation != fGeneration)
            return 0;
        if (entry->hash == hash && sameName(entry->first))
            return entry;
    }
}

template <class TSame>
AttrNameSet::Entry* AttrNameSet::findOrAdd(const unsigned int hash, const unsigned int index, TSame sameName)
{
    if (Entry* const found = find(hash, sameName))
        return found;
    if (2 * (fUsed + 1) > fCapacity)
        grow();
    const unsigned int mask = fCapacity - 1;
    unsigned int position = hash;
    while (fSlots[position & mask].generation == fGeneration)
        ++position;
    Entry& entry = fSlots[position & mask];
    entry.hash = hash;
    entry.generation = fGeneration;
    entry.first = index;
    entry.second = kNone;
    ++fUsed;
    return 0;
}

} // namespace tolvar
