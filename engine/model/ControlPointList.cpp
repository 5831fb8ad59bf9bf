/*
 * Manages an envelope's breakpoint list and its undo history. Each editing method first pushes a
 * deep-copy snapshot of the list onto m_undoStack, and Undo and Redo swap whole snapshots between
 * the live list and the two stacks. Because snapshots never share point objects with the live
 * list, later edits to a point leave earlier states unchanged. Lookups search the list linearly,
 * and the sustain and attack-area points are found by their flags.
 */
#include "engine/model/ControlPointList.h"

#include "engine/debug/DebugOutput.h"

#include <algorithm>

namespace {

// The values both kinds of copy take from a point; Type and the marker sizes are each
// copy's own business.
void copyPointValues(ControlPoint& to, const ControlPoint& from)
{
    to.bFixedX = from.bFixedX;
    to.bFixedY = from.bFixedY;
    to.m_sample = from.m_sample;
    to.m_relSample = from.m_relSample;
    to.m_x = from.m_x;
    to.m_y = from.m_y;
    to.bpPoint = from.bpPoint;
    to.Sustain = from.Sustain;
    to.AttackArea = from.AttackArea;
    to.Release = from.Release;
}

} // namespace

ControlPointList::ControlPointList(SharePointsTag, const ControlPointList& src)
    : m_color(src.m_color), m_activeAlpha(src.m_activeAlpha), m_inactiveAlpha(src.m_inactiveAlpha),
      m_bActive(src.m_bActive), list(src.list), m_partial(src.m_partial), m_envID(src.m_envID)
{
}

ControlPointList& ControlPointList::operator=(const ControlPointList& src)
{
    // The self-assignment guard matters because list is cleared before src.list is read.
    if (this != &src) {
        list.clear();
        for (const auto& p : src.list) {
            // A null entry is logged and skipped, so the copy can be shorter than the source.
            if (!p) {
                OutputDebugString(L"--- CP null\n");
                continue;
            }
            // Type is not taken: assigned points are always of type 4.
            auto cp = std::make_shared<ControlPoint>();
            copyPointValues(*cp, *p);
            list.push_back(std::move(cp));
        }
    }
    m_bActive = src.m_bActive;
    m_envID = src.m_envID;
    return *this;
}

void ControlPointList::CopyList(Snapshot& dest, const Snapshot& src)
{
    for (const auto& p : src) {
        if (!p)
            continue;
        auto cp = std::make_shared<ControlPoint>();
        // Unlike assignment, a snapshot copy keeps each point's Type, so Undo restores it.
        cp->Type = p->Type;
        copyPointValues(*cp, *p);
        dest.push_back(std::move(cp));
    }
}

ControlPointList::Snapshot ControlPointList::TakeSnapshot() const
{
    Snapshot snapshot;
    snapshot.reserve(list.size());
    CopyList(snapshot, list);
    return snapshot;
}

ControlPointList::PointPtr ControlPointList::AddPoint(tagPOINT pos, bool fixX, bool fixY)
{
    // The snapshot is taken before the point is added, so Undo returns the list as it was without
    // it.
    m_undoStack.push_back(TakeSnapshot());
    OutputDebugStringf(L"AddPoint(): Undo: %d, Redo: %d\n", static_cast<int>(m_undoStack.size()),
                       static_cast<int>(m_redoStack.size()));
    auto cp = std::make_shared<ControlPoint>(pos);
    cp->FixedX(fixX);
    cp->FixedY(fixY);
    list.push_back(cp);
    return cp;
}

ControlPointList::PointPtr ControlPointList::AddPoint(double x, double y, bool fixX, bool fixY)
{
    m_undoStack.push_back(TakeSnapshot());
    auto cp = std::make_shared<ControlPoint>();
    cp->valueX(x);
    cp->valueY(y);
    cp->FixedX(fixX);
    cp->FixedY(fixY);
    list.push_back(cp);
    return cp;
}

void ControlPointList::RemovePoint(const PointPtr& p)
{
    m_undoStack.push_back(TakeSnapshot());
    // The point is matched by pointer identity, not by value; a snapshot is pushed even when p is
    // absent.
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end())
        list.erase(it);
}

void ControlPointList::Sort()
{
    // Points are ordered by screen x (bpPoint.X), not by m_sample.
    std::sort(list.begin(), list.end(),
              [](const PointPtr& a, const PointPtr& b) { return a->bpPoint.X < b->bpPoint.X; });
    SetRelease();
}

void ControlPointList::SetRelease()
{
    const int s = SustainBPIndex();
    if (s < 0) {
        for (auto& p : list) {
            p->Release = 0;
            p->m_relSample = 0;
        }
        return;
    }
    // Given a sustain at index 2 with sample 4410, a later point at sample 8820 gets m_relSample
    // 4410, and the sustain itself gets 0. Points before the sustain keep their Release and
    // m_relSample.
    const int sustainSample = list[s]->m_sample;
    list[s]->Sustain = 1;
    for (std::size_t i = static_cast<std::size_t>(s); i < list.size(); ++i) {
        list[i]->Release = 1;
        list[i]->m_relSample = list[i]->m_sample - sustainSample;
    }
}

bool ControlPointList::IsBP(tagPOINT pos) const
{
    return GetBP(pos) != nullptr;
}

ControlPointList::PointPtr ControlPointList::GetBP(tagPOINT pos) const
{
    // When marker boxes overlap, the first point in list order wins.
    for (const auto& p : list)
        if (p->IsBP(pos))
            return p;
    return PointPtr();
}

bool ControlPointList::IsBPonRight(tagPOINT pos) const
{
    for (const auto& p : list)
        if (p->pointX() > pos.X)
            return true;
    return false;
}

int ControlPointList::IsBP(int sample) const
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->m_sample == sample)
            return static_cast<int>(i);
    return -1;
}

int ControlPointList::GetIndex(const PointPtr& p) const
{
    const int i = IndexOf(p);
    return i < 0 ? Count() : i;
}

int ControlPointList::IndexOf(const PointPtr& p) const
{
    auto it = std::find(list.begin(), list.end(), p);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

ControlPointList::PointPtr ControlPointList::GetNextPoint(const PointPtr& p) const
{
    const int i = IndexOf(p);
    // A missing point and the last point both give null.
    if (i < 0 || i + 1 >= Count())
        return PointPtr();
    return list[i + 1];
}

ControlPointList::PointPtr ControlPointList::GetPrevPoint(const PointPtr& p) const
{
    const int i = IndexOf(p);
    if (i <= 0)
        return PointPtr();
    return list[i - 1];
}

int ControlPointList::SustainBPIndex() const
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->Sustain)
            return static_cast<int>(i);
    return -1;
}

ControlPointList::PointPtr ControlPointList::GetSustainBP() const
{
    const int i = SustainBPIndex();
    return i < 0 ? PointPtr() : list[i];
}

void ControlPointList::DeleteSustain()
{
    // Removing through RemovePoint pushes a snapshot, so the deletion can be undone.
    if (auto p = GetSustainBP())
        RemovePoint(p);
}

int ControlPointList::AttackAreaBPIndex() const
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->AttackArea)
            return static_cast<int>(i);
    return -1;
}

ControlPointList::PointPtr ControlPointList::GetAttackAreaBP() const
{
    const int i = AttackAreaBPIndex();
    return i < 0 ? PointPtr() : list[i];
}

int ControlPointList::GetAttackArea() const
{
    const int i = AttackAreaBPIndex();
    return i < 0 ? 0 : i;
}

void ControlPointList::ResetAttackArea()
{
    if (auto p = GetAttackAreaBP())
        p->AttackArea = 0;
}

bool ControlPointList::Do()
{
    m_undoStack.push_back(TakeSnapshot());
    OutputDebugStringf(L"Do(): Undo: %d, Redo: %d\n", static_cast<int>(m_undoStack.size()),
                       static_cast<int>(m_redoStack.size()));
    return true;
}

// No edit clears the redo stack: after an undo, a new edit leaves the redo states in place.
bool ControlPointList::Undo()
{
    // An empty live list also refuses Undo, even when snapshots are waiting.
    if (m_undoStack.empty() || list.empty())
        return false;
    // The current state goes onto the redo stack before the newest snapshot replaces the list, so
    // Redo can restore it.
    m_redoStack.push_back(TakeSnapshot());
    list = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    OutputDebugStringf(L"Undo(): Undo: %d, Redo: %d\n", static_cast<int>(m_undoStack.size()),
                       static_cast<int>(m_redoStack.size()));
    return true;
}

bool ControlPointList::Redo()
{
    if (m_redoStack.empty())
        return false;
    // Redo pushes the current list onto the undo stack, so an Undo after Redo goes back one step.
    m_undoStack.push_back(TakeSnapshot());
    list = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    OutputDebugStringf(L"Redo(): Undo: %d, Redo: %d\n", static_cast<int>(m_undoStack.size()),
                       static_cast<int>(m_redoStack.size()));
    return true;
}

void ControlPointList::ClearUndoRedo()
{
    m_undoStack.clear();
    m_redoStack.clear();
}
