// Dependencies point one way: no module (a header with its source file) and no folder reaches
// itself through the project's includes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// "platform/field_exchange.cpp" and "platform/field_exchange.h" are the module
// "platform/field_exchange".
std::string ModuleOf(const fs::path& relative) {
    // Called without an argument, replace_extension() drops the extension, and it changes the path
    // in place, hence the copy. generic_string() writes "/" on every platform, which FolderOf
    // relies on to split the name.
    fs::path module = relative;
    return module.replace_extension().generic_string();
}

// Returns the quoted paths as written, without resolving them. Only lines that begin with the
// directive count, so includes in angle brackets and indented ones are passed over. A file that
// cannot be opened gives an empty list.
std::vector<std::string> ProjectIncludes(const fs::path& file) {
    std::vector<std::string> includes;
    std::ifstream in(file);
    const std::string directive = "#include \"";
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 can match only at the start of the line, so this is a "starts
        // with" test.
        if (line.rfind(directive, 0) != 0)
            continue;
        // The directive is 10 characters long and ends with the opening quote. For `#include
        // "res/a.h"` the closing quote is found at 17, and the 7 characters from 10 on are the
        // path.
        const std::size_t end = line.find('"', directive.size());
        if (end != std::string::npos)
            includes.push_back(line.substr(directive.size(), end - directive.size()));
    }
    return includes;
}

// A header and its source file add their edges to the same key. A module without edges gets no key
// and can appear only as a target, so readers of the graph must use find() or count().
Graph ModuleGraph(const fs::path& root) {
    Graph graph;
    for (const char* folder : {"app", "calc", "platform", "storage", "aids", "output", "explain",
                               "res", "lists", "schedule", "packaging"}) {
        // The directory iterator throws on a folder that does not exist. With a wrong root every
        // folder is skipped and the graph comes back empty.
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp")
                continue;
            const std::string from = ModuleOf(fs::relative(entry.path(), root));
            for (const std::string& included : ProjectIncludes(entry.path())) {
                const std::string to = ModuleOf(included);
                // Dropping `to == from` keeps a source file's include of its own header from
                // counting as a cycle. Includes are looked up from the root, not from the
                // including file's folder, and those not found there are left out.
                if (to != from && fs::exists(root / included))
                    graph[from].insert(to);
            }
        }
    }
    return graph;
}

// "calc/load_calculation" is in the folder "calc".
std::string FolderOf(const std::string& module) {
    // A name without "/" comes back whole, because find() then gives npos.
    return module.substr(0, module.find('/'));
}

// The folders' graph: a folder depends on another when one of its modules includes one of the
// other's.
Graph FolderGraph(const Graph& modules) {
    Graph folders;
    for (const auto& [from, edges] : modules) {
        for (const std::string& to : edges) {
            // Includes within one folder are left out: an edge from a folder to itself would be a
            // cycle to FindCycle.
            if (FolderOf(from) != FolderOf(to))
                folders[FolderOf(from)].insert(FolderOf(to));
        }
    }
    return folders;
}

std::string Shown(const std::vector<std::string>& cycle) {
    std::string shown;
    for (const std::string& node : cycle)
        shown += (shown.empty() ? "" : " -> ") + node;
    return shown;
}

// The first cycle found, as the modules along it; empty when there is none.
std::vector<std::string> FindCycle(const Graph& graph) {
    // A module without a mark has not been reached, Open means it is on the current path, and Done
    // means that no cycle can be reached from it.
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    // Depth-first search that returns true as soon as `cycle` is filled. Until then `path` holds
    // exactly the Open modules, in the order they were entered.
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        marks[module] = Mark::Open;
        path.push_back(module);
        const auto edges = graph.find(module);
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                const auto mark = marks.find(next);
                if (mark != marks.end() && mark->second == Mark::Open) {
                    // The modules before `next` on the path only lead to the cycle. With the path
                    // d, a, b, c and an edge from c to a, the result is a, b, c, a.
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (mark == marks.end() && visit(next))
                    return true;
            }
        }
        marks[module] = Mark::Done;
        path.pop_back();
        return false;
    };
    // One start is not enough, since a cycle may be out of its reach. The map's order makes the
    // reported cycle the same on each run.
    for (const auto& [module, edges] : graph) {
        if (!marks.count(module) && visit(module))
            return cycle;
    }
    return {};
}

TEST(Layout, NoModuleIncludesItselfThroughOthers) {
    const Graph graph = ModuleGraph(ZELK_SOURCE_DIR);
    // An empty graph has no cycle, so without this check a wrong source folder would let the test
    // pass.
    ASSERT_TRUE(graph.count("platform/template_dialog")) << "the sources were not found";
    const std::vector<std::string> cycle = FindCycle(graph);
    EXPECT_TRUE(cycle.empty()) << Shown(cycle);
}

TEST(Layout, NoFolderIncludesItselfThroughOthers) {
    const Graph folders = FolderGraph(ModuleGraph(ZELK_SOURCE_DIR));
    ASSERT_TRUE(folders.count("app")) << "the sources were not found";
    const std::vector<std::string> cycle = FindCycle(folders);
    EXPECT_TRUE(cycle.empty()) << Shown(cycle);
}

// The top and the bottom of the folder order: nothing includes what stands on top, and the
// resources and the platform layer include no subsystem.
TEST(Layout, TheFolderOrderHolds) {
    const Graph folders = FolderGraph(ModuleGraph(ZELK_SOURCE_DIR));
    // Matched by index with `bottom`: res may include no other folder, platform only res.
    const std::set<std::string> allowed[] = {{}, {"res"}};
    const char* bottom[] = {"res", "platform"};
    for (int level = 0; level < 2; ++level) {
        const auto edges = folders.find(bottom[level]);
        if (edges == folders.end())
            continue;
        for (const std::string& to : edges->second)
            EXPECT_TRUE(allowed[level].count(to)) << bottom[level] << " includes " << to;
    }
    for (const auto& [from, edges] : folders)
        EXPECT_FALSE(edges.count("app")) << from << " includes app";
}

TEST(Layout, ACycleBetweenFoldersIsFound) {
    // Two modules of each folder, no module cycle, but calc and storage include each other.
    const Graph modules = {{"calc/dialog", {"storage/commands"}},
                           {"storage/sets", {"calc/calculation"}},
                           {"storage/commands", {}},
                           {"calc/calculation", {}}};
    EXPECT_TRUE(FindCycle(modules).empty());
    // The search starts at calc, the first key in the map's order, so the cycle begins and ends
    // there.
    EXPECT_EQ(FindCycle(FolderGraph(modules)),
              (std::vector<std::string>{"calc", "storage", "calc"}));
}

TEST(Layout, ACycleIsFound) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(FindCycle(graph), (std::vector<std::string>{"a", "b", "c", "a"}));
    // c reaches b both directly and through a. Meeting a Done module a second time is not a cycle.
    EXPECT_TRUE(FindCycle({{"a", {"b"}}, {"b", {}}, {"c", {"a", "b"}}}).empty());
}

}  // namespace
