// The breakpoint list behind every envelope and wave-shaping curve: shared points in walk
// order, display attributes, tags, and undo/redo stacks of whole-list snapshots.
#pragma once

#include "engine/model/ControlPoint.h"

#include <memory>
#include <vector>

class ControlPointList
{
public:
    using PointPtr = std::shared_ptr<ControlPoint>;
    using Snapshot = std::vector<PointPtr>; // deep copies, never shared with the live list

    // Selects the constructor that shares the source's point objects.
    struct SharePointsTag
    {
        explicit SharePointsTag() = default;
    };
    static constexpr SharePointsTag SharePoints{};

    ControlPointList() = default;
    // Shares src's point objects (no deep copy) and copies the colour, both alphas,
    // m_bActive, m_partial and m_envID; the stacks start empty. A plain copy constructor
    // is deleted so that no container or by-value parameter can share points by accident:
    // records construct an empty list and assign, which deep-copies.
    ControlPointList(SharePointsTag, const ControlPointList& src);
    ControlPointList(const ControlPointList&) = delete;
    // Deep-copies the points; takes only m_bActive and m_envID of the other fields.
    ControlPointList& operator=(const ControlPointList& src);
    ~ControlPointList() = default;

    int Count() const { return static_cast<int>(list.size()); }
    int GetNumofBP() const { return Count(); }
    int LineColor() const { return m_color; }
    int ActiveColor() const { return m_color; }
    void LineColor(int color) { m_color = color; }
    void ActiveColor(int color) { m_color = color; }
    bool Active() const { return m_bActive; }
    void Active(bool b) { m_bActive = b; }

    // Both push a snapshot first and append at the end (no sorting).
    PointPtr AddPoint(tagPOINT pos, bool fixX, bool fixY);
    PointPtr AddPoint(double x, double y, bool fixX, bool fixY);
    // Pushes a snapshot, then removes the entry holding p (if any).
    void RemovePoint(const PointPtr& p);
    void RemoveAll() { list.clear(); }
    // Orders by bpPoint.X (unstable), then SetRelease().
    void Sort();
    void SetRelease();

    tagPOINT GetBPpoint(int i) const { return list[i]->bpPoint; } // i must be valid
    PointPtr GetLastControlPoint() const { return list.empty() ? PointPtr() : list.back(); }
    PointPtr GetLast() const { return list.back(); }               // non-empty list only
    double GetLastValueX() const { return list.back()->valueX(); } // non-empty list only

    bool IsBP(tagPOINT pos) const;
    PointPtr GetBP(tagPOINT pos) const;
    bool IsBPonRight(tagPOINT pos) const;
    int IsBP(int sample) const;
    int GetIndex(const PointPtr& p) const; // Count() when absent
    int IndexOf(const PointPtr& p) const;  // -1 when absent
    bool CanMove(const PointPtr& p) const { return IndexOf(p) >= 0; }
    PointPtr GetNextPoint(const PointPtr& p) const;
    PointPtr GetPrevPoint(const PointPtr& p) const;

    int SustainBPIndex() const;
    PointPtr GetSustainBP() const;
    void DeleteSustain();
    int AttackAreaBPIndex() const;
    PointPtr GetAttackAreaBP() const;
    int GetAttackArea() const; // 0 when there is none
    void ResetAttackArea();

    // Appends to dest a deep copy of every point of src, in order.
    static void CopyList(Snapshot& dest, const Snapshot& src);

    // Pushes a snapshot before a drag; always true.
    bool Do();
    bool Undo();
    bool Redo();
    bool IsUndoEmpty() const { return m_undoStack.empty(); }
    bool IsRedoEmpty() const { return m_redoStack.empty(); }
    void ClearUndoRedo();

    int m_color = 255; // 0x00BBGGRR
    int m_activeAlpha = 255;
    int m_inactiveAlpha = 255;
    bool m_bActive = false;
    std::vector<PointPtr> list;
    std::vector<Snapshot> m_undoStack; // back() is the newest
    std::vector<Snapshot> m_redoStack; // back() is the newest
    PARTIAL_ID m_partial = PARTIAL_0;
    ENV_ID m_envID = ENV_NOT_SET;

private:
    Snapshot TakeSnapshot() const;
};
