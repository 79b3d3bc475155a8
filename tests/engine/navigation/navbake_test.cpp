// The navbake executable and the build rule that runs it: a soup baked by the tool answers like
// the same soup baked in memory, bad input leaves no output, and the sample the build baked loads.
#include "engine/log/log.h"
#include "nav_test_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

// Runs the navbake executable as a child process and judges it by exit status and by the files it
// leaves. Each tool test saves a soup into its temporary folder, passes the paths through run(),
// then loads the result or checks that there is none. The last test runs no tool: it reads a file
// that the build must already have baked. Both the tool and that sample are located from binDir().
extern char** environ;

namespace engine {
namespace {

using navtest::TempDir;

// The build puts every executable in one folder: COURIER_BIN_DIR, or else this test's own.
std::filesystem::path binDir() {
    const char* dir = std::getenv("COURIER_BIN_DIR");
    // A variable that is set but empty counts as unset. A relative path would resolve against the
    // current directory.
    if (dir && *dir) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs a program without a shell; returns its exit status, or -1 when it could not run.
int run(const std::filesystem::path& program, std::vector<std::string> args) {
    // argv holds bare pointers into name and args, so neither may change until the spawn returns.
    // Taking args by value gives the writable char* that posix_spawn's signature wants.
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Quiet the tool's stderr; the exit status is what is checked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Applies to descriptor 2 of the child only; the test's own stderr stays open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and with no child there is nothing to wait for.
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit status; -1 keeps a crash from matching the 0, 1 or 2
    // the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NavbakeTool : public ::testing::Test {
  protected:
    void SetUp() override {
        navbake = binDir() / "navbake";
        // A fatal failure in SetUp makes gtest skip the test body, so a missing tool is reported
        // once and clearly.
        ASSERT_TRUE(std::filesystem::exists(navbake))
            << "navbake not found in " << binDir() << "; build the navbake target";
    }
    std::filesystem::path navbake;
    TempDir dir;
};

TEST_F(NavbakeTool, BakedFileAnswersLikeTheInMemoryBake) {
    const navtest::SmallGrid& small = navtest::SmallGrid::get();
    const auto soup = dir / "grid.tris", out = dir / "grid.nav";
    ASSERT_TRUE(small.grid.geometry().save(soup));
    ASSERT_EQ(run(navbake, {soup.string(), out.string(), "--quiet"}), 0);

    NavMesh baked, inMemory = navtest::loadedSmallGrid();
    ASSERT_TRUE(baked.load(out));
    const glm::vec3 from = small.grid.intersection(0, 0), to = small.grid.intersection(3, 2);
    NavPath a = baked.findPath(from, to, baked.areaMask("DriveAble"));
    NavPath b = inMemory.findPath(from, to, inMemory.areaMask("DriveAble"));
    ASSERT_EQ(a.status, NavPathStatus::Complete);
    // Compared exactly, without tolerance: the tool's defaults must equal NavBuildSettings{} and
    // the file must keep every coordinate.
    EXPECT_EQ(a.corners, b.corners);
}

TEST_F(NavbakeTool, OptionsReachTheBake) {
    const auto soup = dir / "grid.tris", wide = dir / "wide.nav", narrow = dir / "narrow.nav";
    ASSERT_TRUE(navtest::SmallGrid::get().grid.geometry().save(soup));
    ASSERT_EQ(run(navbake, {soup.string(), narrow.string(), "--quiet", "--agent-radius", "0.3"}), 0);
    // Tile size 0 bakes everything into one tile, while the narrow bake keeps the default size and
    // gets several.
    ASSERT_EQ(
        run(navbake, {soup.string(), wide.string(), "--quiet", "--agent-radius", "2.0", "--tile-size", "0"}),
        0);
    auto n = NavMeshData::load(narrow), w = NavMeshData::load(wide);
    ASSERT_TRUE(n && w);
    EXPECT_FLOAT_EQ(n->settings.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(w->settings.agentRadius, 2.0f);
    EXPECT_EQ(w->tiles.size(), 1u);
    EXPECT_GT(n->tiles.size(), 1u);
}

TEST_F(NavbakeTool, BadInputFailsAndWritesNothing) {
    const auto out = dir / "out.nav";
    const auto damaged = dir / "damaged.tris";
    ASSERT_TRUE(navtest::SmallGrid::get().grid.geometry().save(damaged));
    std::string bytes = navtest::readFile(damaged);
    // Flips one bit in the middle and leaves the file's length unchanged.
    bytes[bytes.size() / 2] ^= 0x40;
    navtest::writeFile(damaged, bytes);
    NavGeometry walls;
    walls.addArea("Walkable");
    // All four corners have z = 0, so this is an upright wall 10 wide and 3 high with no floor.
    walls.addQuad({0, 0, 0}, {0, 3, 0}, {10, 3, 0}, {10, 0, 0}, 0);
    const auto unwalkable = dir / "walls.tris";
    ASSERT_TRUE(walls.save(unwalkable));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        // 1 means the input or the bake failed, 2 a bad command line. The cases expecting 2 also
        // name the damaged soup, so they show that arguments are checked before the input is read.
        int status;
    } cases[] = {
        {"missing input", {(dir / "none.tris").string(), out.string()}, 1},
        {"damaged input", {damaged.string(), out.string()}, 1},
        {"nothing walkable", {unwalkable.string(), out.string()}, 1},
        {"no output named", {damaged.string()}, 2},
        {"unknown option", {damaged.string(), out.string(), "--fast"}, 2},
        {"option without its number", {damaged.string(), out.string(), "--cell-size", "small"}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(navbake, c.args), c.status) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

// tools/navbake bakes a 4 x 4 grid with courier_bake_navmesh into <build>/data/nav.
TEST_F(NavbakeTool, SampleBakedByTheBuildRuleLoads) {
    const auto file = binDir().parent_path() / "data" / "nav" / "sample_grid.nav";
    NavMesh mesh;
    // Must exist before load() so that it catches the message checked at the end.
    log::Capture logs;
    ASSERT_TRUE(mesh.load(file)) << "build the navbake_sample target";
    RoadGridLayout layout;
    // Has to match the grid the build baked. Four blocks a side make intersections 0 to 4, so the
    // route runs from corner to opposite corner.
    layout.blocksX = layout.blocksZ = 4;
    RoadGrid grid(layout);
    NavPath path =
        mesh.findPath(grid.intersection(0, 0), grid.intersection(4, 4), mesh.areaMask("DriveAble"));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_TRUE(logs.contains("NavMesh: loaded"));
}

}  // namespace
}  // namespace engine
