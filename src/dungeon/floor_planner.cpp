/*
 * Hands out cells of a carved floor to the pieces that will stand on it. Open and special cells
 * are listed once, at construction, and each step draws from those lists, or from a fresh scan of
 * the grid when they run dry. What has been given out is kept in taken_, occupied_ and chests_,
 * which later steps consult, so the order of calls changes the result. Once the start is set,
 * open_ loses the cells around it, and pieces placed earlier can be moved away. The stairs are
 * mended last of all the stairs steps, because that needs both the start and the exits.
 */
#include "dungeon/floor_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <utility>

#include "platform/random.h"

using namespace dungeon_layout;

namespace {

// Entry 0 only fills the place before corners 1 to 4. The spots round to odd-odd labyrinth cells:
// 1.5 / 2 = 0.75 gives 1 and 46.5 / 2 = 23.25 gives 23, so corner 2 is cell (23, 1).
constexpr float cornerSpots[5][2] = {{0, 0}, {1.5f, 1.5f}, {46.5f, 1.5f}, {1.5f, 46.5f}, {46.5f, 46.5f}};

dungeonCell cellAt(float x, float z) {
  return {static_cast<int>(std::lround(x / 2)), static_cast<int>(std::lround(z / 2))};
}

bool walkable(int code) { return code == floorCode || code == startCode || code == exitCode; }

int wallsBeside(const dungeonGrid& grid, dungeonCell cell) {
  auto [r, c] = cell;
  return (at(grid, r - 1, c, 0) == wallCode) + (at(grid, r + 1, c, 0) == wallCode) +
         (at(grid, r, c - 1, 0) == wallCode) + (at(grid, r, c + 1, 0) == wallCode);
}

}  // namespace

// The grid must already be carved and must outlive the planner, which holds a reference to it. The
// width is taken from the first row, and the lists do not follow later changes to the grid.
floorPlanner::floorPlanner(dungeonGrid& grid, layoutKind kind, rd::Random& random)
    : grid_(grid), kind_(kind), random_(random) {
  rows_ = static_cast<int>(grid_.size());
  columns_ = rows_ ? static_cast<int>(grid_[0].size()) : 0;
  taken_.assign(rows_, std::vector<bool>(columns_, false));
  occupied_.assign(rows_, std::vector<int>(columns_, 0));
  chests_.assign(rows_, std::vector<int>(columns_, 0));
  if (kind_ == layoutKind::labirynth) {
    open_ = labirynthOpenCells(grid_);
  } else {
    candidates lists = collectCandidates(grid_, kind_ == layoutKind::rooms);
    open_ = std::move(lists.open);
    special_ = std::move(lists.special);
  }
}

floorPlanner::corners floorPlanner::drawCorners() {
  corners out;
  do {
    out.hero = random_.range(1, 4);
    out.door = random_.range(1, 4);
  } while (out.hero == out.door);
  auto [dx, dz] = cornerPosition(out.door);
  dungeonCell door = cellAt(dx, dz);
  // Nothing stands on the stairs.
  if (inside(grid_, door.first, door.second)) {
    // The door's code is not written into the grid and exits_ stays empty, so the taken mark and
    // the removal from open_ are what keep monsters and loose pieces off this cell.
    taken_[door.first][door.second] = true;
    std::erase(open_, door);
  }
  auto [hx, hz] = cornerPosition(out.hero);
  setStart(cellAt(hx, hz));
  return out;
}

std::pair<float, float> floorPlanner::cornerPosition(int corner) {
  corner = std::clamp(corner, 1, 4);
  return {cornerSpots[corner][0], cornerSpots[corner][1]};
}

// The list must not be empty. Each call uses one random number, whether or not the cell is taken
// out.
dungeonCell floorPlanner::draw(dungeonCellList& list, bool take) {
  int i = random_.range(0, static_cast<int>(list.size()) - 1);
  dungeonCell cell = list[i];
  if (take) list.erase(list.begin() + i);
  return cell;
}

dungeonCellList floorPlanner::spareCells(bool awayFromStart) const {
  dungeonCellList spare;
  // Reads the grid rather than the lists, so special cells and cells with two walls count too.
  // Start and stairs drop out by their codes or their taken marks; a cell that holds a chest or
  // debris is still offered.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_ && c < static_cast<int>(grid_[r].size()); ++c)
      if (grid_[r][c] == floorCode && !taken_[r][c] && !(awayFromStart && nearStart({r, c}))) spare.push_back({r, c});
  return spare;
}

bool floorPlanner::nearStart(dungeonCell cell) const {
  // The sum of row and column distance is at most 1 on the cell itself and its four direct
  // neighbours; diagonal ones give 2. Before a start is set the answer is false everywhere.
  return start_ && std::abs(cell.first - start_->first) + std::abs(cell.second - start_->second) <= 1;
}

bool floorPlanner::areaIsFree(dungeonCell cell) const {
  auto [r, c] = cell;
  for (dungeonCell n :
       {cell, dungeonCell{r - 1, c}, dungeonCell{r + 1, c}, dungeonCell{r, c - 1}, dungeonCell{r, c + 1}})
    if (inside(grid_, n.first, n.second) && occupied_[n.first][n.second] > 0) return false;
  return true;
}

void floorPlanner::setStart(dungeonCell cell) {
  start_ = cell;
  // Later pieces keep off the start as well.
  std::erase_if(open_, [&](dungeonCell c) { return nearStart(c); });
}

std::optional<dungeonCell> floorPlanner::looseCell() {
  std::optional<dungeonCell> cell;
  if (!open_.empty()) {
    cell = draw(open_, false);
  } else {
    dungeonCellList spare = spareCells(true);
    if (spare.empty()) return std::nullopt;
    cell = draw(spare, false);
  }
  // The cell stays in the list, so this is a count rather than a flag: two pieces on one cell make
  // 2, and moving one away leaves 1.
  ++occupied_[cell->first][cell->second];
  return cell;
}

// Has to be worked out again after each chest. Where two ways lead round a block, a chest in
// either one is harmless, but once it stands there the cells of the other way become parting
// cells. A cell that already holds a chest is blocked anyway, so a second one may share it.
dungeonCellList floorPlanner::chestOffer() const {
  const std::vector<char> parting = partingCells();
  auto fits = [&](dungeonCell c) { return !parting[static_cast<size_t>(c.first) * columns_ + c.second]; };
  dungeonCellList offer;
  for (dungeonCell c : open_)
    if (fits(c)) offer.push_back(c);
  if (offer.empty())
    for (dungeonCell c : spareCells(true))
      if (fits(c)) offer.push_back(c);
  return offer;
}

std::optional<dungeonCell> floorPlanner::placeChest(const dungeonCellList& offer) {
  if (offer.empty()) return std::nullopt;
  dungeonCellList from = offer;
  const dungeonCell cell = draw(from, false);
  ++occupied_[cell.first][cell.second];
  ++chests_[cell.first][cell.second];
  return cell;
}

std::optional<dungeonCell> floorPlanner::chestCell() { return placeChest(chestOffer()); }

std::optional<dungeonCell> floorPlanner::moveChestAwayFromStart(dungeonCell from) {
  const bool there = inside(grid_, from.first, from.second) && chests_[from.first][from.second] > 0;
  // The chest is lifted before the offer is made, so that its old cell counts as free when the
  // parting cells are found. If no cell can be offered, both counts are put back below.
  if (there) --chests_[from.first][from.second], --occupied_[from.first][from.second];
  std::optional<dungeonCell> cell = placeChest(chestOffer());
  if (!cell && there) ++chests_[from.first][from.second], ++occupied_[from.first][from.second];
  return cell;
}

std::vector<char> floorPlanner::partingCells() const {
  // The cut vertices of the walkable cells free of chests, over the four ways
  // (one depth-first pass, kept on a stack of its own).
  const int n = rows_ * columns_;
  // Start and stairs count as open here, so a chest cannot cut them off from cells they were
  // joined to. Monsters and debris are ignored; only chests block.
  std::vector<char> open(n, 0), parting(n, 0);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_ && c < static_cast<int>(grid_[r].size()); ++c)
      open[r * columns_ + c] = walkable(grid_[r][c]) && chests_[r][c] == 0;
  auto neighbour = [&](int cell, int way) {
    static constexpr int dr[4] = {1, -1, 0, 0}, dc[4] = {0, 0, 1, -1};
    const int r = cell / columns_ + dr[way], c = cell % columns_ + dc[way];
    // Row and column are checked apart from each other, because a flat index alone would let a
    // step past the end of a row run into the next one.
    if (r < 0 || c < 0 || r >= rows_ || c >= columns_ || !open[r * columns_ + c]) return -1;
    return r * columns_ + c;
  };
  // order is the sequence in which cells are first reached, and low is the smallest such number
  // that a cell or those found beyond it can get back to without using the step they came by.
  std::vector<int> order(n, -1), low(n, 0), parent(n, -1);
  struct step {
    int cell, way, children;
  };
  std::vector<step> stack;
  int counter = 0;
  for (int root = 0; root < n; ++root) {
    if (!open[root] || order[root] >= 0) continue;
    order[root] = low[root] = counter++;
    stack.push_back({root, 0, 0});
    while (!stack.empty()) {
      step& s = stack.back();
      if (s.way < 4) {
        // The reference s may dangle once push_back grows the stack, so the way is advanced and
        // the child counted before the push, and s is not used after it.
        const int v = s.cell, m = neighbour(v, s.way++);
        if (m < 0) continue;
        if (order[m] < 0) {
          ++s.children;
          parent[m] = v;
          order[m] = low[m] = counter++;
          stack.push_back({m, 0, 0});
        } else if (m != parent[v]) {
          low[v] = std::min(low[v], order[m]);
        }
        continue;
      }
      const step done = s;
      stack.pop_back();
      if (stack.empty()) {
        // The first cell of an area has nothing before it, so it parts the area only if the search
        // had to leave it more than once.
        if (done.children > 1) parting[done.cell] = 1;
        continue;
      }
      const int p = stack.back().cell;
      low[p] = std::min(low[p], low[done.cell]);
      // Nothing beyond the finished cell reaches back past p, so p is the only link. In a corridor
      // of three cells numbered 0, 1, 2 the last has low 2, which is not below 1, so the middle
      // one parts the ends.
      if (parent[p] >= 0 && low[done.cell] >= order[p]) parting[p] = 1;
    }
  }
  return parting;
}

std::optional<dungeonCell> floorPlanner::monsterCell() {
  // No free cell left: the floor does with fewer monsters.
  if (open_.empty()) return std::nullopt;
  // Taking the cell out of the list keeps a second monster from drawing it, and the taken mark
  // does the same for scans of the grid.
  dungeonCell cell = draw(open_, true);
  taken_[cell.first][cell.second] = true;
  ++occupied_[cell.first][cell.second];
  return cell;
}

std::optional<dungeonCell> floorPlanner::fixedCell(bool forStart) {
  // A floor with too few special cells borrows free ones, so that the hero and
  // all three stairs always find a place.
  dungeonCellList spare;
  dungeonCellList* from = !special_.empty() ? &special_ : !open_.empty() ? &open_ : nullptr;
  if (!from) {
    spare = spareCells(false);
    if (spare.empty()) return std::nullopt;
    from = &spare;
  }
  // The start wants no piece beside it, stairs none on them, where the list allows.
  dungeonCellList fitting;
  // The test only sees pieces already placed, so loose pieces and chests have to come before this
  // call to be avoided. If no cell of the chosen list passes, one is drawn from that same list all
  // the same; the next list is not tried.
  for (dungeonCell c : *from)
    if (forStart ? areaIsFree(c) : occupied_[c.first][c.second] == 0) fitting.push_back(c);
  dungeonCell cell;
  if (!fitting.empty()) {
    cell = draw(fitting, false);
    std::erase(*from, cell);
  } else {
    cell = draw(*from, true);
  }
  // Needed above all when the cell came from the spare list, which is a local copy: erasing it
  // there leaves no trace.
  taken_[cell.first][cell.second] = true;
  return cell;
}

std::optional<dungeonCell> floorPlanner::startCell() {
  std::optional<dungeonCell> cell = fixedCell(true);
  if (!cell) return cell;
  // With the start code in place of the floor code, scans for free floor pass this cell over,
  // while walkable still accepts it.
  grid_[cell->first][cell->second] = startCode;
  setStart(*cell);
  return cell;
}

std::optional<dungeonCell> floorPlanner::exitCell() {
  std::optional<dungeonCell> cell = fixedCell(false);
  if (!cell) return cell;
  grid_[cell->first][cell->second] = exitCode;
  // The order in which stairs are added decides which one mendStairs gives the best spot.
  exits_.push_back(*cell);
  return cell;
}

std::optional<dungeonCell> floorPlanner::moveAwayFromStart(dungeonCell from, bool take) {
  if (inside(grid_, from.first, from.second)) {
    // The old cell is given back before the draw, and it stays given back when no new cell is
    // found. It does not return to open_; only a scan of the grid can offer it again.
    if (occupied_[from.first][from.second] > 0) --occupied_[from.first][from.second];
    if (take) taken_[from.first][from.second] = false;
  }
  std::optional<dungeonCell> cell;
  if (!open_.empty()) {
    cell = draw(open_, take);
  } else {
    dungeonCellList spare = spareCells(true);
    if (spare.empty()) return std::nullopt;
    // The spare list is thrown away afterwards, so there is nothing to take out; for a monster the
    // taken mark below reserves the cell.
    cell = draw(spare, false);
  }
  if (take) taken_[cell->first][cell->second] = true;
  ++occupied_[cell->first][cell->second];
  return cell;
}

std::vector<std::pair<dungeonCell, dungeonCell>> floorPlanner::mendStairs() {
  std::vector<std::pair<dungeonCell, dungeonCell>> moves;
  if (!start_ || exits_.empty() || !inside(grid_, start_->first, start_->second)) return moves;

  // Steps from the start over floor, -1 where it cannot go.
  std::vector<std::vector<int>> steps(rows_, std::vector<int>(columns_, -1));
  std::queue<dungeonCell> q;
  steps[start_->first][start_->second] = 0;
  q.push(*start_);
  while (!q.empty()) {
    auto [r, c] = q.front();
    q.pop();
    for (dungeonCell n : {dungeonCell{r + 1, c}, dungeonCell{r - 1, c}, dungeonCell{r, c + 1}, dungeonCell{r, c - 1}}) {
      if (!inside(grid_, n.first, n.second) || steps[n.first][n.second] >= 0) continue;
      if (!walkable(grid_[n.first][n.second])) continue;
      steps[n.first][n.second] = steps[r][c] + 1;
      q.push(n);
    }
  }
  // One reachable staircase is enough to leave the others where they are, even if they are cut
  // off.
  for (dungeonCell e : exits_)
    if (steps[e.first][e.second] >= 0) return moves;

  // Dead ends and corridors first, then any free cell; the farthest of each first.
  struct spot {
    dungeonCell cell;
    bool narrow;
    int steps;
  };
  std::vector<spot> spots;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      dungeonCell cell{r, c};
      // Zero steps is the start itself and -1 is out of reach, so both are passed over along with
      // cells that are in use.
      if (steps[r][c] <= 0 || grid_[r][c] != floorCode || taken_[r][c] || occupied_[r][c] > 0 || nearStart(cell))
        continue;
      spots.push_back({cell, wallsBeside(grid_, cell) >= 2, steps[r][c]});
    }
  // A narrow cell 12 steps away comes before an open one 40 steps away. Equal cells keep their row
  // order, so the same floor gives the same moves without a draw.
  std::stable_sort(spots.begin(), spots.end(), [](const spot& a, const spot& b) {
    if (a.narrow != b.narrow) return a.narrow;
    return a.steps > b.steps;
  });
  // With fewer spots than stairs, the remaining stairs keep their cells. Grid, taken marks and
  // exits_ change together here; the caller gets the pairs to move the stairs that already stand.
  for (size_t i = 0; i < exits_.size() && i < spots.size(); ++i) {
    dungeonCell from = exits_[i], to = spots[i].cell;
    grid_[from.first][from.second] = floorCode;
    taken_[from.first][from.second] = false;
    grid_[to.first][to.second] = exitCode;
    taken_[to.first][to.second] = true;
    exits_[i] = to;
    moves.push_back({from, to});
  }
  return moves;
}

// Looks at chests, start and stairs as they are now, so it belongs after they are placed. Two
// numbers are drawn whatever cell comes out.
dungeonCell floorPlanner::traderCell() {
  const int a = random_.range(1, rows_ - 1);
  const int k = random_.range(1, columns_ - 1);
  if (!inside(grid_, a, k) || !walkable(grid_[a][k])) return {a, k};  // in a wall he is in no one's way
  // He never moves again: off a cell that joins two parts of the floor, to the
  // nearest one over the floor that joins nothing.
  const std::vector<char> parting = partingCells();
  std::vector<char> seen(static_cast<size_t>(rows_) * columns_, 0);
  std::queue<dungeonCell> q;
  q.push({a, k});
  seen[static_cast<size_t>(a) * columns_ + k] = 1;
  while (!q.empty()) {
    const dungeonCell cell = q.front();
    q.pop();
    auto [r, c] = cell;
    // Cells come off the queue in order of distance, so the first that passes is the nearest; the
    // drawn cell itself is tested first. If none passes, he stays on the drawn cell.
    if (!parting[static_cast<size_t>(r) * columns_ + c] && !taken_[r][c] && chests_[r][c] == 0 && !nearStart(cell))
      return cell;
    for (dungeonCell n : {dungeonCell{r + 1, c}, dungeonCell{r - 1, c}, dungeonCell{r, c + 1}, dungeonCell{r, c - 1}}) {
      if (!inside(grid_, n.first, n.second) || !walkable(grid_[n.first][n.second])) continue;
      // Marks the cell on entering the queue and skips it if it was marked before, so each cell is
      // queued at most once and the search ends.
      if (std::exchange(seen[static_cast<size_t>(n.first) * columns_ + n.second], 1)) continue;
      q.push(n);
    }
  }
  return {a, k};
}

// The cell is recorded in neither taken_ nor occupied_, so later calls do not know that anything
// stands on it.
std::optional<dungeonCell> floorPlanner::potionCell() {
  if (!open_.empty()) return draw(open_, false);
  dungeonCellList spare = spareCells(true);
  if (spare.empty()) return std::nullopt;
  return draw(spare, false);
}
