#pragma once

#include "cutting/ctree.h"

#include <unordered_map>
#include <vector>

namespace lamira {

// A map's tree is written nested, one JSON object per node. Readers that
// nest as deep as the document (Python's json, QJsonDocument) give up near
// 1,000 levels, which only the trees of sheets far longer than 6 m reach
// (the smallest detail and saw take 11 mm of a sheet per level). A tree of
// more than MaxTreeLevels levels is written in pieces of ChunkLevels
// levels: where a node's child would lie deeper than its piece, the node
// holds {"subtree": n} in its place, and the map's "subtrees" list holds
// that child's piece as entry n. Trees of at most MaxTreeLevels levels are
// written whole, as always.
constexpr int MaxTreeLevels = 900;
constexpr int ChunkLevels = 64;

struct TreeChunks
{
    int Levels = MaxTreeLevels;                    // of a piece
    std::vector<const CTree *> Roots;              // the map, then the subtrees in order
    std::unordered_map<const CTree *, int> Number; // the subtree number of Roots[1] on
};

// The levels of a map's tree, the map itself the first: what a reader of
// the tree written whole has to nest.
int TreeLevels(const CTree &map);

// The pieces of a map's tree: the map alone unless it is deeper than
// MaxTreeLevels. Subtrees are numbered in the order the written text meets
// them, piece after piece (a node's children in the order of their keys:
// below, piece, right).
TreeChunks ChunksOf(const CTree &map);

} // namespace lamira
