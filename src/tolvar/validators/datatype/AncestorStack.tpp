namespace tolvar::detail {

template <class TVal>
AncestorStack<TVal>::AncestorStack(MemoryManager* const manager)
    : fManager(manager)
    , fNearCount(0)
    , fFar(0)
{
}

template <class TVal>
AncestorStack<TVal>::~AncestorStack()
{
    delete fFar;
}

template <class TVal>
void AncestorStack<TVal>::push(TVal* const ancestor)
{
    if (fNearCount < kNear) {
        fNear[fNearCount++] = ancestor;
        return;
    }
    if (!fFar)
        fFar = new (fManager) ValueVectorOf<TVal*>(kNear, fManager);
    fFar->addElement(ancestor);
}

template <class TVal>
template <class TVisit>
void AncestorStack<TVal>::visitRootFirst(TVisit&& visit) const
{
    for (unsigned int i = fFar ? fFar->size() : 0; i > 0; --i)
        visit(fFar->elementAt(i - 1));
    for (unsigned int i = fNearCount; i > 0; --i)
        visit(fNear[i - 1]);
}

} // namespace tolvar::detail
