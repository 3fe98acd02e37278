#include "cutting/cutorder/cutsequence.h"

#include "cutting/ctree.h"

namespace lamira {

namespace {

// Builds the sequence with an explicit stack of parts still to cut, so that
// deep maps cost no recursion.
class SequenceBuilder
{
public:
    explicit SequenceBuilder(const CTree &root)
        : m_root(root), m_x(root.Left - root.Trim), m_y(root.Top - root.Trim)
    {
    }

    CutSequence build()
    {
        if (m_root.Trim > 0)
            addTrimCuts();
        if (!m_root.IsLeaf())
            m_pending.push_back({&m_root, Stage::Strips, 1});
        while (!m_pending.empty()) {
            const Task task = m_pending.back();
            m_pending.pop_back();
            ++m_group;
            if (task.stage == Stage::Strips)
                cutStrips(*task.node, task.level);
            else
                cutStrip(*task.node, task.level);
        }
        setRepeats();
        return std::move(m_sequence);
    }

private:
    enum class Stage
    {
        Strips, // the part is cut across into strips, then each strip in turn
        Strip   // a strip is cut along into pieces
    };
    struct Task
    {
        const CTree *node;
        Stage stage;
        int level;
    };

    void add(CutDirection direction, int level, int position, int start, int length, int fence)
    {
        Cut cut;
        cut.Direction = direction;
        cut.Level = level;
        cut.Position = position;
        cut.Start = start;
        cut.Length = length;
        cut.Fence = fence;
        m_sequence.Cuts.push_back(cut);
        m_groups.push_back(m_group);
    }

    void addTrimCuts()
    {
        const int trim = m_root.Trim;
        // Two along the whole sheet's length, then two across the width
        // left between them.
        add(CutDirection::Along, 0, trim, 0, m_root.SheetWidth(), trim);
        add(CutDirection::Along, 0, trim + m_root.Height, 0, m_root.SheetWidth(), m_root.Height);
        ++m_group;
        add(CutDirection::Across, 0, trim, trim, m_root.Height, trim);
        add(CutDirection::Across, 0, trim + m_root.Width, trim, m_root.Height, m_root.Width);
    }

    // The Right chain of the part: each link is a cut across the part's whole
    // height; what lies left of it (the piece and the area under it) is a
    // strip, cut afterwards in order.
    void cutStrips(const CTree &part, int level)
    {
        std::vector<const CTree *> strips;
        for (const CTree *n = &part; n; n = n->Right.get()) {
            if (n->Right) {
                const int x = n->Right->Left - n->Saw;
                add(CutDirection::Across, level, x - m_x, n->Top - m_y, n->Height, x - n->Left);
            }
            strips.push_back(n);
        }
        for (auto it = strips.rbegin(); it != strips.rend(); ++it)
            m_pending.push_back({*it, Stage::Strip, level + 1});
    }

    // The Below chain of a strip: each link is a cut along the strip's whole
    // width, as long as the pieces fill that width; the first part below
    // that is split across again is recut after the strip.
    void cutStrip(const CTree &strip, int level)
    {
        for (const CTree *n = &strip; n;) {
            if (n != &strip && n->Right) {
                m_pending.push_back({n, Stage::Strips, level + 1});
                return;
            }
            if (n->IsLeaf()) {
                part(*n);
                return;
            }
            if (n->Below) {
                const int y = n->Below->Top - n->Saw;
                add(CutDirection::Along, level, y - m_y, n->Left - m_x, n->Below->Width,
                    y - n->Top);
            }
            if (n->Piece)
                part(*n->Piece);
            n = n->Below.get();
        }
    }

    void part(const CTree &node)
    {
        if (node.Parent)
            m_sequence.Parts.push_back(&node);
    }

    void setRepeats()
    {
        std::vector<Cut> &cuts = m_sequence.Cuts;
        for (size_t i = cuts.size(); i-- > 0;) {
            cuts[i].Number = int(i + 1);
            if (i + 1 < cuts.size() && m_groups[i] == m_groups[i + 1] &&
                cuts[i].Direction == cuts[i + 1].Direction && cuts[i].Fence == cuts[i + 1].Fence &&
                cuts[i].Length == cuts[i + 1].Length)
                cuts[i].Repeat = cuts[i + 1].Repeat + 1;
        }
    }

    const CTree &m_root;
    const int m_x; // the whole sheet's corner in map coordinates
    const int m_y;
    CutSequence m_sequence;
    std::vector<Task> m_pending;
    std::vector<int> m_groups; // the part each cut was made on
    int m_group = 0;
};

} // namespace

const char *directionName(CutDirection direction)
{
    return direction == CutDirection::Along ? "вдоль" : "поперёк";
}

std::vector<const CTree *> CutSequence::detailParts() const
{
    std::vector<const CTree *> details;
    for (const CTree *p : Parts) {
        if (!p->Free)
            details.push_back(p);
    }
    return details;
}

double CutSequence::length() const
{
    double sum = 0;
    for (const Cut &c : Cuts)
        sum += c.Length;
    return sum;
}

CutSequence cutSequence(const CTree &root)
{
    return SequenceBuilder(root).build();
}

std::vector<const Cut *> cutRuns(const CutSequence &sequence)
{
    std::vector<const Cut *> runs;
    for (size_t i = 0; i < sequence.Cuts.size(); i += size_t(sequence.Cuts[i].Repeat))
        runs.push_back(&sequence.Cuts[i]);
    return runs;
}

std::string cutNumbers(const Cut &first)
{
    if (first.Repeat <= 1)
        return std::to_string(first.Number);
    return std::to_string(first.Number) + "–" + std::to_string(first.Number + first.Repeat - 1);
}

} // namespace lamira
