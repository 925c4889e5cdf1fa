// Headless, through the command line: a new hero walks from the village to the
// dungeon entrance and uses it, then walks the floor to the stairs and uses
// those. Walking is by stick axes only, so the hero's body, the walls and the
// trigger zones of the physics carry the whole trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string runGame(const std::string& args, int& code) {
  std::string cmd = std::string(RUNEDEEP_BINARY) + " " + args + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

nlohmann::json reportOf(const std::string& out) {
  std::istringstream in(out);
  nlohmann::json last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') last = nlohmann::json::parse(line, nullptr, false);
  return last;
}

constexpr double kFrame = 1.0 / 60;
constexpr double kWalkSpeed = 5 + 5.0 / 70;  // the hero's walk speed at the starting agility

// Timed axis lines that walk the hero along a path of cells, one axis at a time.
// Times fall on frame starts, and each leg starts from where the last really ended.
class Walk {
 public:
  Walk(double start, double x, double z) : t_(start), x_(x), z_(z) { out_.precision(12); }
  void to(double x, double z) {
    leg("Horizontal", x_, x);
    leg("Vertical", z_, z);
  }
  void line(const std::string& s) { out_ << t_ << " " << s << "\n"; }
  void wait(double seconds) { t_ += std::round(seconds / kFrame) * kFrame; }
  double time() const { return t_; }
  std::string text() const { return out_.str(); }

 private:
  void leg(const char* axis, double& at, double target) {
    double d = target - at;
    int frames = static_cast<int>(std::round(std::fabs(d) / kWalkSpeed / kFrame));
    if (frames == 0) return;
    line(std::string("axis ") + axis + (d > 0 ? " 1" : " -1"));
    t_ += frames * kFrame;
    line(std::string("axis ") + axis + " 0");
    at += (d > 0 ? 1 : -1) * frames * kFrame * kWalkSpeed;
  }
  double t_, x_, z_;
  std::ostringstream out_;
};

// Shortest way over open cells from the start (10) to the nearest stairs (99).
std::vector<std::pair<int, int>> pathToStairs(const nlohmann::json& grid) {
  int rows = static_cast<int>(grid.size()), cols = rows ? static_cast<int>(grid[0].size()) : 0;
  auto open = [&](int r, int c) {
    if (r < 0 || c < 0 || r >= rows || c >= cols) return false;
    int v = grid[r][c].get<int>();
    return v != 1 && v != 9;
  };
  std::vector<int> from(rows * cols, -2);
  std::deque<int> queue;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (grid[r][c] == 10) {
        from[r * cols + c] = -1;
        queue.push_back(r * cols + c);
      }
  while (!queue.empty()) {
    int cell = queue.front();
    queue.pop_front();
    int r = cell / cols, c = cell % cols;
    if (grid[r][c] == 99) {
      std::vector<std::pair<int, int>> path;
      for (int k = cell; k >= 0; k = from[k]) path.insert(path.begin(), {k / cols, k % cols});
      return path;
    }
    const int dr[] = {1, -1, 0, 0}, dc[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
      int nr = r + dr[i], nc = c + dc[i];
      if (open(nr, nc) && from[nr * cols + nc] == -2) {
        from[nr * cols + nc] = cell;
        queue.push_back(nr * cols + nc);
      }
    }
  }
  return {};
}

// Plays the village door and the walk to the stairs for one seed; returns the
// difficulty reached, or -1 when that floor has no clear way to its stairs.
int descend(const std::filesystem::path& dir, int seed, std::string& log) {
  const std::string base = "--headless --seed " + std::to_string(seed) + " --play new --data-dir " + dir.string();

  // The village: the hero stands at (1, 1, -12) once it has loaded; the
  // entrance's zone lies round (3, -29).
  Walk walk(4.0, 1, -12);
  walk.to(3, -12);
  walk.to(3, -29);
  walk.wait(0.25);
  walk.line("use");
  const double arrive = walk.time() + 2.5;  // fade, scene change, the floor built
  std::ofstream(dir / "village.txt") << walk.text();

  int code = -1;
  std::string out = runGame(
      base + " --input " + (dir / "village.txt").string() + " --seconds " + std::to_string(arrive) + " --report-map",
      code);
  nlohmann::json first = reportOf(out);
  if (code != 0 || !first.is_object() || first["scene"] != "dungeon2") {
    log = "the hero did not get through the village door\n" + out;
    return -2;
  }
  if (first["dungeondifficulty"] != 1) return -2;
  auto path = pathToStairs(first["currentmap"]);
  if (path.size() < 2) return -1;

  // The floor: from the start cell to the stairs, cell centre to cell centre.
  std::ostringstream script;
  script << walk.text();
  Walk floor(arrive, 2.0 * path.front().first, 2.0 * path.front().second);
  // Legs end only where the way turns.
  for (size_t i = 1; i < path.size(); ++i) {
    bool last = i + 1 == path.size();
    bool turns = !last && (path[i + 1].first - path[i].first != path[i].first - path[i - 1].first ||
                           path[i + 1].second - path[i].second != path[i].second - path[i - 1].second);
    if (last || turns) floor.to(2.0 * path[i].first, 2.0 * path[i].second);
  }
  floor.wait(0.25);
  floor.line("use");
  script << floor.text();
  std::ofstream(dir / "descent.txt") << script.str();

  out = runGame(base + " --input " + (dir / "descent.txt").string() + " --seconds " +
                    std::to_string(floor.time() + 2.5) + " --report",
                code);
  nlohmann::json last = reportOf(out);
  if (code != 0 || !last.is_object() || last["scene"] != "dungeon2") {
    log = out;
    return -2;
  }
  log = script.str();
  return last["dungeondifficulty"].get<int>();
}

TEST(DescentScenario, VillageDoorThenStairsGiveDifficultyThree) {
  auto dir = std::filesystem::temp_directory_path() / ("rd-descent-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Some floors have no open way to their stairs (walls to dig through) or a
  // monster standing in it; the first seed with a clear way is walked.
  int reached = -1;
  std::string log;
  for (int seed = 1; seed <= 16 && reached != 3; ++seed) {
    reached = descend(dir, seed, log);
    ASSERT_NE(reached, -2) << "seed " << seed << ": " << log;
  }
  EXPECT_EQ(reached, 3) << log;
  std::error_code ec;
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir, ec);
}

}  // namespace
