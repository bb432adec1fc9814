// Every #include of the tree against the direction of the dependencies: a folder includes only
// itself and the folders below it, another folder's private headers (*_p.h) never. The build
// alone cannot refuse a wrong-way include (every target sees the source root), so this test
// does, in the normal run. A folder added later is checked as soon as its name is in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each folder may use directly; what those use is allowed too. platform/erro (the one
// exception type) is open to everyone. A single file stands for the one thing a folder takes
// from another: the database layer implements the engine's cursor interface and nothing else.
const std::map<std::string, std::vector<std::string>> kUses = {
    {"platform/erro", {}},
    {"platform/ini", {"platform/arquivos"}},
    {"platform/fonts", {}},
    {"platform/spreadsheet", {}},
    {"platform/printing", {"platform/arquivos"}},
    {"platform/dialogos", {}},
    {"platform/arquivos", {}},
    {"platform/firebird", {"engine/cursor.h"}},
    {"connection", {"platform/firebird", "platform/ini"}},
    {"checks", {"connection"}},
    {"export", {"checks", "platform/spreadsheet", "platform/arquivos"}},
    {"engine", {"platform/fonts", "platform/arquivos"}},
    {"pdf", {"engine", "platform/dialogos"}},
    {"report", {"pdf", "engine"}},
    {"preview", {"engine", "platform/printing", "platform/dialogos"}},
    {"tools", {"platform/firebird"}},
    {"app", {"export", "report", "preview"}},
};

// The folder a path lies in: the longest folder name of the table it starts with.
std::string folderOf(const std::string &path) {
    std::string best;
    for (const auto &[folder, uses] : kUses)
        if (path.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
    return best;
}

// Every folder and single file `folder` may reach, itself included.
std::set<std::string> reachable(const std::string &folder) {
    std::set<std::string> seen{folder, "platform/erro"};
    std::vector<std::string> todo{folder};
    while (!todo.empty()) {
        const std::string f = todo.back();
        todo.pop_back();
        auto it = kUses.find(f);
        if (it == kUses.end()) continue;
        for (const std::string &u : it->second)
            if (seen.insert(u).second) todo.push_back(u);
    }
    return seen;
}

bool isPrivateHeader(const std::string &include) {
    const std::string name = fs::path(include).filename().string();
    return name.size() > 4 && name.compare(name.size() - 4, 4, "_p.h") == 0;
}

// Whether code of `fromFolder` may include `include` (a path from the source root); the
// folder's tests (tests/<folder>/) pass their folder. An empty text is allowed, else the text
// says why not.
std::string refusal(const std::string &fromFolder, const std::string &include) {
    const std::string target = folderOf(include);
    if (target.empty() || target == fromFolder) return {};
    if (isPrivateHeader(include)) return "cabeçalho privado de " + target;
    const std::set<std::string> allowed = reachable(fromFolder);
    if (allowed.count(target) || allowed.count(include)) return {};
    return fromFolder + " não pode usar " + target;
}

struct Regra {
    const char *de;
    const char *inclui;
    bool permitido;
    const char *porque;
};

const Regra kRegras[] = {
    {"preview", "pdf/documento.h", false, "a pré-visualização acha o PDF na lista de filtros do motor"},
    {"engine", "checks/catalogo.h", false, "o motor não conhece as verificações"},
    {"checks", "export/UClassFuncoes.h", false, "as verificações estão abaixo da exportação"},
    {"engine", "preview/janela.h", false, "o motor não conhece janelas"},
    {"platform/printing", "engine/preview_pages.h", false, "a impressão da plataforma não lê páginas"},
    {"platform/firebird", "engine/report.h", false, "do motor só a interface do cursor"},
    {"platform/firebird", "engine/cursor.h", true, "a base de dados implementa o cursor"},
    {"preview", "engine/preview_pages.h", true, "a pré-visualização lê as páginas preparadas"},
    {"preview", "engine/preview_pages_writer_p.h", false, "o lado do motor que escreve é privado"},
    {"engine", "engine/preview_pages_writer_p.h", true, "dentro da própria pasta"},
    {"pdf", "platform/fonts/Fontes.h", true, "transitivo: pdf usa engine, engine usa fontes"},
    {"app", "platform/firebird/consulta.h", true, "transitivo: app, export, checks, connection"},
    {"app", "platform/fonts/FaceFonte_p.h", false, "privado mesmo para quem está acima"},
    {"export", "report/listagem.h", false, "ramos diferentes do desenho"},
    {"report", "platform/erro/Erro.h", true, "o tipo de erro é de todos"},
};

TEST(Camadas, TabelaDeRegras) {
    for (const Regra &r : kRegras) {
        SCOPED_TRACE(std::string(r.de) + " → " + r.inclui + ": " + r.porque);
        EXPECT_EQ(refusal(r.de, r.inclui).empty(), r.permitido) << refusal(r.de, r.inclui);
    }
}

// The folder a test or benchmark belongs to (tests/<folder>/, bench/<folder>/), or none for
// their helpers. Tests and benchmarks stand above every folder: they join layers on purpose (an
// engine dataset over a real database cursor, the report on a real database), so only private
// headers are closed to them, except their own folder's.
// Private headers that other folders' tests may still use, each for a reason: the exporters' and
// the preview's tests place pages by hand, as the band engine would, to show one rule at a time.
const std::set<std::string> kTestesPodem = {"engine/preview_pages_writer_p.h"};

bool testOrBenchFolder(const std::string &path, std::string &folder) {
    for (const std::string prefix : {"tests/", "bench/"}) {
        if (path.rfind(prefix, 0) != 0) continue;
        folder = folderOf(path.substr(prefix.size()));
        return true;
    }
    return false;
}

TEST(Camadas, TodaInclusaoDaArvoreSegueADirecao) {
    const fs::path root = QUELVORA_FONTE;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    std::set<std::string> unknownFolders;
    int checked = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (it->is_directory()) {
            const std::string name = it->path().filename().string();
            if (name.rfind("build", 0) == 0 || name.front() == '.') it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string folder;
        const bool testOrBench = testOrBenchFolder(relative, folder);
        if (!testOrBench) folder = folderOf(relative);
        if (!testOrBench && folder.empty()) {
            unknownFolders.insert(fs::path(relative).parent_path().generic_string());
            continue;
        }
        std::ifstream in(it->path());
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            // A name without a folder is a file beside the includer (or a generated one).
            if (folderOf(target).empty()) continue;
            ++checked;
            std::string why;
            if (!testOrBench)
                why = refusal(folder, target);
            else if (isPrivateHeader(target) && folderOf(target) != folder && !kTestesPodem.count(target))
                why = "cabeçalho privado de " + folderOf(target);
            if (!why.empty())
                faults.push_back(relative + ":" + std::to_string(lineNo) + ": " + target + " (" + why + ")");
        }
    }
    EXPECT_GT(checked, 100) << "a árvore de fontes não foi encontrada em " << root;
    for (const std::string &f : faults) ADD_FAILURE() << f;
    for (const std::string &f : unknownFolders)
        ADD_FAILURE() << f << ": pasta fora da tabela de camadas (acrescente-a em camadas_test.cpp)";
}

}  // namespace
