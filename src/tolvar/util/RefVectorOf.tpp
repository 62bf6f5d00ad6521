// Template definitions of RefVectorOf.

namespace tolvar {

template <class TElem>
RefVectorOf<TElem>::RefVectorOf(const unsigned int maxElems, const bool adoptElems,
    MemoryManager* const manager)
    : BaseRefVectorOf<TElem>(maxElems, adoptElems, manager)
{
}

template <class TElem>
RefVectorOf<TElem>::~RefVectorOf()
{
    this->cleanup();
}

} // namespace tolvar
