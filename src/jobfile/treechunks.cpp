/*
 * Measures a map's cut tree and splits one deeper than MaxTreeLevels into pieces. Both functions
 * walk the tree with an explicit stack, so the walk itself never nests as deep as the tree.
 * ChunksOf calls TreeLevels first, and a tree within the limit comes back as its map alone.
 */
#include "jobfile/treechunks.h"

#include <algorithm>
#include <utility>

namespace lamira {

int TreeLevels(const CTree &map)
{
    int deepest = 0;
    std::vector<std::pair<const CTree *, int>> stack{{&map, 1}};
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, level);
        for (const CTree *child : {node->Right.get(), node->Piece.get(), node->Below.get()}) {
            if (child)
                stack.emplace_back(child, level + 1);
        }
    }
    return deepest;
}

TreeChunks ChunksOf(const CTree &map)
{
    TreeChunks chunks;
    chunks.Roots.push_back(&map);
    if (TreeLevels(map) <= MaxTreeLevels)
        return chunks;
    // Short pieces: their text is indented by their own levels only.
    chunks.Levels = ChunkLevels;
    std::vector<std::pair<const CTree *, int>> stack;
    // Roots grows inside this loop, so each cut-off node is walked as a piece of its own when its
    // turn comes.
    for (size_t k = 0; k < chunks.Roots.size(); ++k) {
        stack.assign(1, {chunks.Roots[k], 1});
        while (!stack.empty()) {
            const auto [node, level] = stack.back();
            stack.pop_back();
            if (level > chunks.Levels) {
                // Numbered before the push, so the first cut-off node lands in Roots[1] as subtree
                // 0.
                chunks.Number.emplace(node, int(chunks.Roots.size()) - 1);
                chunks.Roots.push_back(node);
                continue;
            }
            for (const CTree *child : {node->Right.get(), node->Piece.get(), node->Below.get()}) {
                if (child)
                    stack.emplace_back(child, level + 1);
            }
        }
    }
    return chunks;
}

} // namespace lamira
