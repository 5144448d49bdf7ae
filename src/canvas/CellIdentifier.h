#pragma once

#include <QHashFunctions>

namespace ovrin {

// One cell of a table, for the keyboard focus while the table is edited.
struct CellIdentifier {
    int row = 0;
    int column = 0;

    friend bool operator==(const CellIdentifier&, const CellIdentifier&) = default;
};

inline size_t qHash(const CellIdentifier& cell, size_t seed = 0) { return qHashMulti(seed, cell.row, cell.column); }

} // namespace ovrin
