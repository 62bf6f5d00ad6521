namespace tolvar {

template <class TType>
EEndianNameMapFor<TType>::EEndianNameMapFor(const XMLCh* const encodingName, const bool swapped)
    : ENameMap(encodingName)
    , fSwapped(swapped ? 1 : 0)
{
}

template <class TType>
EEndianNameMapFor<TType>::~EEndianNameMapFor()
{
}

template <class TType>
XMLTranscoder* EEndianNameMapFor<TType>::makeNew(const unsigned int blockSize,
    MemoryManager* const manager) const
{
    return new (manager) TType(getKey(), blockSize, fSwapped != 0);
}

} // namespace tolvar
