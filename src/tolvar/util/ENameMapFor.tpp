namespace tolvar {

template <class TType>
ENameMapFor<TType>::ENameMapFor(const XMLCh* const encodingName)
    : ENameMap(encodingName)
{
}

template <class TType>
ENameMapFor<TType>::~ENameMapFor()
{
}

template <class TType>
XMLTranscoder* ENameMapFor<TType>::makeNew(const unsigned int blockSize, MemoryManager* const manager) const
{
    return new (manager) TType(getKey(), blockSize);
}

} // namespace tolvar
