// BroadPhase: a uniform grid over obstacles seen from above as circles, so that a
// mover is tested only against the obstacles near it, at a cost that does not grow
// with their number. Built once; queries allocate nothing.
#pragma once

#include <vector>

class BroadPhase {
public:
    struct Circle {
        float x, z;   // centre, world units
        float radius;
    };

    // Files every circle (by its index) in each cell it reaches.
    void Build(const std::vector<Circle>& circles);

    // The indices, ascending and each once, of the circles whose reach may meet a
    // circle of `radius` at (x, z). Reach allows for the collision test's
    // approximate distance, which reads up to 3% short.
    const std::vector<int>& Near(float x, float z, float radius);

    bool Empty() const { return m_count == 0; }

private:
    // The cell range a circle reaches; false when it lies wholly outside the grid.
    bool Cells(float x, float z, float radius, int& x0, int& z0, int& x1, int& z1) const;

    float m_originX = 0, m_originZ = 0;  // the grid's corner
    float m_cellSize = 1;
    int m_columns = 0, m_rows = 0;
    int m_count = 0;
    std::vector<int> m_cellStart;  // per cell, where its indices start in m_items (one more at the end)
    std::vector<int> m_items;
    std::vector<int> m_seen;       // per circle, the query that last listed it
    int m_query = 0;
    std::vector<int> m_near;       // the last query's answer
};
