// Dependencies point one way: no module (a header with its source file) reaches itself through
// the project's includes.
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
    fs::path module = relative;
    return module.replace_extension().generic_string();
}

std::vector<std::string> ProjectIncludes(const fs::path& file) {
    std::vector<std::string> includes;
    std::ifstream in(file);
    const std::string directive = "#include \"";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(directive, 0) != 0)
            continue;
        const std::size_t end = line.find('"', directive.size());
        if (end != std::string::npos)
            includes.push_back(line.substr(directive.size(), end - directive.size()));
    }
    return includes;
}

Graph ModuleGraph(const fs::path& root) {
    Graph graph;
    for (const char* folder : {"calc", "platform", "storage", "aids", "output", "explain", "res",
                               "lists", "packaging"}) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp")
                continue;
            const std::string from = ModuleOf(fs::relative(entry.path(), root));
            for (const std::string& included : ProjectIncludes(entry.path())) {
                const std::string to = ModuleOf(included);
                if (to != from && fs::exists(root / included))
                    graph[from].insert(to);
            }
        }
    }
    return graph;
}

// The first cycle found, as the modules along it; empty when there is none.
std::vector<std::string> FindCycle(const Graph& graph) {
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        marks[module] = Mark::Open;
        path.push_back(module);
        const auto edges = graph.find(module);
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                const auto mark = marks.find(next);
                if (mark != marks.end() && mark->second == Mark::Open) {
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
    for (const auto& [module, edges] : graph) {
        if (!marks.count(module) && visit(module))
            return cycle;
    }
    return {};
}

TEST(Layout, NoModuleIncludesItselfThroughOthers) {
    const Graph graph = ModuleGraph(ZELK_SOURCE_DIR);
    ASSERT_TRUE(graph.count("platform/template_dialog")) << "the sources were not found";
    const std::vector<std::string> cycle = FindCycle(graph);
    std::string shown;
    for (const std::string& module : cycle)
        shown += (shown.empty() ? "" : " -> ") + module;
    EXPECT_TRUE(cycle.empty()) << shown;
}

TEST(Layout, ACycleIsFound) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(FindCycle(graph), (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_TRUE(FindCycle({{"a", {"b"}}, {"b", {}}, {"c", {"a", "b"}}}).empty());
}

}  // namespace
