// Template definitions of RefArrayVectorOf.

namespace tolvar {

template <class TElem>
RefArrayVectorOf<TElem>::RefArrayVectorOf(const unsigned int maxElems, const bool adoptElems,
    MemoryManager* const manager)
    : BaseRefVectorOf<TElem>(maxElems, adoptElems, manager)
{
}

template <class TElem>
RefArrayVectorOf<TElem>::~RefArrayVectorOf()
{
    this->cleanup();
}

} // namespace tolvar
