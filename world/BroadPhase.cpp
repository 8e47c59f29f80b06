#include "world/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace {
const float kReach = 1.05f;     // covers the approximate distance's shortfall
const int kMaxCellsAcross = 256;
}  // namespace

void BroadPhase::Build(const std::vector<Circle>& circles) {
    m_count = static_cast<int>(circles.size());
    m_seen.assign(circles.size(), 0);
    m_near.clear();
    m_near.reserve(circles.size());
    m_query = 0;
    if (circles.empty()) return;

    // Cells about twice the typical obstacle across, over the bounds of them all.
    float minX = circles[0].x, maxX = minX, minZ = circles[0].z, maxZ = minZ;
    std::vector<float> radii;
    for (const Circle& c : circles) {
        minX = std::min(minX, c.x - c.radius);
        maxX = std::max(maxX, c.x + c.radius);
        minZ = std::min(minZ, c.z - c.radius);
        maxZ = std::max(maxZ, c.z + c.radius);
        radii.push_back(c.radius);
    }
    std::nth_element(radii.begin(), radii.begin() + radii.size() / 2, radii.end());
    const float extent = std::max(maxX - minX, maxZ - minZ);
    m_cellSize = std::max({4.0f * radii[radii.size() / 2], extent / kMaxCellsAcross, 1.0f});
    m_originX = minX;
    m_originZ = minZ;
    m_columns = static_cast<int>((maxX - minX) / m_cellSize) + 1;
    m_rows = static_cast<int>((maxZ - minZ) / m_cellSize) + 1;

    // Count, then fill: each cell's indices ascending.
    m_cellStart.assign(static_cast<size_t>(m_columns) * m_rows + 1, 0);
    int x0, z0, x1, z1;
    for (const Circle& c : circles)
        if (Cells(c.x, c.z, c.radius * kReach, x0, z0, x1, z1))
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) ++m_cellStart[z * m_columns + x + 1];
    for (size_t i = 1; i < m_cellStart.size(); ++i) m_cellStart[i] += m_cellStart[i - 1];
    m_items.assign(m_cellStart.back(), 0);
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (int i = 0; i < m_count; ++i) {
        const Circle& c = circles[i];
        if (Cells(c.x, c.z, c.radius * kReach, x0, z0, x1, z1))
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) m_items[next[z * m_columns + x]++] = i;
    }
}

bool BroadPhase::Cells(float x, float z, float radius, int& x0, int& z0, int& x1, int& z1) const {
    const float left = (x - radius - m_originX) / m_cellSize, right = (x + radius - m_originX) / m_cellSize;
    const float near = (z - radius - m_originZ) / m_cellSize, far = (z + radius - m_originZ) / m_cellSize;
    // Not a number (a mover gone to infinity) compares false everywhere: no cells.
    if (!(right >= 0.0f && left < static_cast<float>(m_columns) && far >= 0.0f && near < static_cast<float>(m_rows)))
        return false;
    x0 = left < 0.0f ? 0 : static_cast<int>(left);
    z0 = near < 0.0f ? 0 : static_cast<int>(near);
    x1 = right >= static_cast<float>(m_columns) ? m_columns - 1 : static_cast<int>(right);
    z1 = far >= static_cast<float>(m_rows) ? m_rows - 1 : static_cast<int>(far);
    return true;
}

const std::vector<int>& BroadPhase::Near(float x, float z, float radius) {
    m_near.clear();
    int x0, z0, x1, z1;
    if (m_count == 0 || !Cells(x, z, radius * kReach, x0, z0, x1, z1)) return m_near;
    ++m_query;
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const int cell = cz * m_columns + cx;
            for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const int i = m_items[k];
                if (m_seen[i] == m_query) continue;
                m_seen[i] = m_query;
                m_near.push_back(i);
            }
        }
    std::sort(m_near.begin(), m_near.end());  // a few: the test order stays the slots' order
    return m_near;
}
