// script_reference: the script reference (docs/ScriptReference.md) made from the classes the engine
// registers for scripts and the descriptions in tools/script_reference.txt.
//
//   script_reference DESCRIPTIONS OUTPUT            writes the reference
//   script_reference DESCRIPTIONS --verify REFERENCE   exit status 1, naming what differs, when the
//                                                   reference is not what the registry makes
//
// The classes and their methods come from the registry alone: a method added, renamed or removed
// changes the reference, so the checked-in one fails --verify until it is made again. The
// descriptions say how each class is made and, for each method, its arguments and what it
// returns; the reference names a registered method the descriptions miss as not described, and a
// description of a method that is not registered fails --verify.
//
// The descriptions file, one statement a line ('#' starts a comment):
//   class NAME [: FAMILY]    the class NAME; its methods not described under NAME are looked up
//                            under FAMILY (the class whose methods it takes into its table)
//   made TEXT                how the last named class is made, or where a script gets one
//   METHOD | ARGUMENTS | RESULT   one method of the last named class ("-" for none)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/Bindings_EngineClasses.h"
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_GameMethods.h"

namespace {

struct Method {
    std::string arguments;
    std::string result;
};

struct ClassNotes {
    std::string family;
    std::string made;
    std::map<std::string, Method> methods;
    int line = 0;
};

struct Descriptions {
    std::vector<std::string> order;
    std::map<std::string, ClassNotes> classes;
    std::vector<std::string> errors;
};

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

Descriptions ReadDescriptions(std::istream& in) {
    Descriptions notes;
    ClassNotes* current = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "script_reference.txt:" + std::to_string(number) + ": ";
        if (line.compare(0, 6, "class ") == 0) {
            std::string name = Trim(line.substr(6));
            std::string family;
            const std::size_t colon = name.find(':');
            if (colon != std::string::npos) {
                family = Trim(name.substr(colon + 1));
                name = Trim(name.substr(0, colon));
            }
            if (notes.classes.count(name)) notes.errors.push_back(where + "the class " + name + " is described twice");
            notes.order.push_back(name);
            current = &notes.classes[name];
            current->family = family;
            current->line = number;
        } else if (line.compare(0, 5, "made ") == 0) {
            if (!current) notes.errors.push_back(where + "\"made\" before any class");
            else current->made = Trim(line.substr(5));
        } else {
            const std::size_t bar1 = line.find('|');
            const std::size_t bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
            if (!current || bar2 == std::string::npos) {
                notes.errors.push_back(where + "not a class, a \"made\" or a \"METHOD | ARGUMENTS | RESULT\" line");
                continue;
            }
            const std::string name = Trim(line.substr(0, bar1));
            if (current->methods.count(name))
                notes.errors.push_back(where + "the method " + name + " is described twice");
            current->methods[name] = {Trim(line.substr(bar1 + 1, bar2 - bar1 - 1)), Trim(line.substr(bar2 + 1))};
        }
    }
    return notes;
}

struct Registered {
    std::string name;
    std::vector<std::string> methods;   // in table order, each once
    std::vector<std::string> fields;
};

std::vector<std::string> Names(const LuaMethodTable& table) {
    std::vector<std::string> names;
    for (const LuaMethodEntry& entry : table)
        if (std::find(names.begin(), names.end(), entry.name) == names.end()) names.push_back(entry.name);
    return names;
}

// Every class a level's scripts can reach: the engine's registered classes, and the game, which
// scripts reach through Game.Get().
std::vector<Registered> RegisteredClasses() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Bindings::RegisterEngineScriptClasses(L);
    std::vector<Registered> classes;
    classes.push_back({"Game", Names(LuaBinding<Tavrin::Game>::Table()), {}});
    for (const LuaRegisteredClass& known : LuaRegisteredClasses()) {
        Registered entry{known.className, Names(*known.methods), {}};
        for (const PropertyRecord* field = known.properties; field && field->name; ++field) entry.fields.push_back(field->name);
        classes.push_back(entry);
    }
    lua_close(L);
    return classes;
}

const Method* Find(const Descriptions& notes, const std::string& className, const std::string& method) {
    std::set<std::string> seen;
    for (std::string name = className; !name.empty() && seen.insert(name).second;) {
        const auto found = notes.classes.find(name);
        if (found == notes.classes.end()) return nullptr;
        const auto described = found->second.methods.find(method);
        if (described != found->second.methods.end()) return &described->second;
        name = found->second.family;
    }
    return nullptr;
}

std::string Anchor(const std::string& name) {
    std::string anchor;
    for (const char c : name) anchor += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return anchor;
}

const char* const kHead = R"(# Script reference

Every class a level script can use, how a script gets one, and each of its methods with its
arguments and what it returns, one a line. Made by `tools/script_reference` from the classes the
engine registers for scripts and the descriptions in `tools/script_reference.txt`; the test
`script_reference_verify` fails when the two part (a method added, renamed or removed), until the
reference is made again:

    build/release-tests/tools/script_reference tools/script_reference.txt docs/ScriptReference.md

How to read it:
- Methods are called with a colon: `man:SetPosition({X = 0, Y = -139})`. Constructors are the class
  called as a function: `Sprite(animation)`.
- point, vector: a table `{X = x, Y = y}` (`CreatePoint()` and `CreateVector()` make one); colour: a
  table `{R = r, G = g, B = b, A = a}`, each from 0 to 1 (`CreateColor()`). Results of these kinds are
  new tables.
- flag: a boolean, read as Lua reads a condition (nil and false are false). Indices count from 0.
- An argument of the wrong kind is an error in the calling script, naming the method, the argument
  and what it takes, at the script's file and line.
- Velocities and forces are in units a second divided by the game's physics scale, 15.
)";

std::string Reference(const std::vector<Registered>& classes, const Descriptions& notes, int* undescribed) {
    std::ostringstream out;
    out << kHead << "\n## Classes\n\n";
    for (const Registered& entry : classes) out << "[" << entry.name << "](#" << Anchor(entry.name) << ") ";
    out << "\n";
    *undescribed = 0;
    for (const Registered& entry : classes) {
        out << "\n## " << entry.name << "\n\n";
        const auto found = notes.classes.find(entry.name);
        if (found != notes.classes.end() && !found->second.made.empty()) out << found->second.made << "\n\n";
        // A class that takes its family's methods into its table lists only its own.
        std::set<std::string> inherited;
        if (found != notes.classes.end() && !found->second.family.empty()) {
            const std::string& family = found->second.family;
            std::vector<std::string> leftOut;
            for (const Registered& other : classes) {
                if (other.name != family) continue;
                for (const std::string& method : other.methods) {
                    if (std::find(entry.methods.begin(), entry.methods.end(), method) != entry.methods.end())
                        inherited.insert(method);
                    else
                        leftOut.push_back(method);
                }
            }
            out << "Every method of [" << family << "](#" << Anchor(family) << ")";
            for (std::size_t i = 0; i < leftOut.size(); ++i) out << (i == 0 ? " but `" : ", `") << leftOut[i] << "`";
            out << ", and these:\n\n";
        }
        if (!entry.fields.empty()) {
            out << "Fields:";
            for (const std::string& field : entry.fields) out << " `" << field << "`";
            out << "\n\n";
        }
        if (entry.methods.empty()) out << "No methods of its own.\n";
        for (const std::string& method : entry.methods) {
            if (inherited.count(method)) continue;
            const Method* described = Find(notes, entry.name, method);
            if (!described) {
                ++*undescribed;
                out << "- `" << method << "` (not described yet)\n";
                continue;
            }
            const std::string arguments = described->arguments == "-" ? "" : described->arguments;
            const std::string result = described->result == "-" ? "nothing" : described->result;
            out << "- `" << method << "(" << arguments << ")` → " << result << "\n";
        }
    }
    return out.str();
}

// Descriptions of methods and classes that are not registered: a rename leaves one behind.
std::vector<std::string> Stale(const std::vector<Registered>& classes, const Descriptions& notes) {
    std::vector<std::string> stale;
    std::map<std::string, std::set<std::string>> registered;
    for (const Registered& entry : classes) registered[entry.name].insert(entry.methods.begin(), entry.methods.end());
    // A family's methods count as registered when any class of it registers them.
    for (const auto& [name, described] : notes.classes) {
        if (!registered.count(name)) {
            stale.push_back("the class " + name + " is described but not registered");
            continue;
        }
        for (const auto& [method, unused] : described.methods) {
            bool used = registered[name].count(method) != 0;
            for (const auto& [other, otherNotes] : notes.classes)
                if (!used && otherNotes.family == name && registered.count(other)) used = registered[other].count(method) != 0;
            if (!used) stale.push_back(name + ":" + method + " is described but not registered");
        }
    }
    return stale;
}

std::string ReadFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts part, for a message that says what to do.
std::string FirstDifference(const std::string& made, const std::string& kept) {
    std::istringstream a(made), b(kept);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return std::string();
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(number) + ": the registry makes \"" + (moreA ? lineA : "(the end)") +
                   "\" where the reference has \"" + (moreB ? lineB : "(the end)") + "\"";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool verify = argc == 4 && std::string(argv[2]) == "--verify";
    if (argc != 3 && !verify) {
        std::fprintf(stderr, "usage: script_reference DESCRIPTIONS OUTPUT | DESCRIPTIONS --verify REFERENCE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "script_reference: cannot read %s\n", argv[1]);
        return 2;
    }
    const Descriptions notes = ReadDescriptions(in);
    const std::vector<Registered> classes = RegisteredClasses();
    int undescribed = 0;
    const std::string made = Reference(classes, notes, &undescribed);
    std::vector<std::string> errors = notes.errors;
    for (const std::string& stale : Stale(classes, notes)) errors.push_back(stale);
    for (const std::string& error : errors) std::fprintf(stderr, "script_reference: %s\n", error.c_str());
    if (!verify) {
        std::ofstream(argv[2], std::ios::binary | std::ios::trunc) << made;
        std::printf("%zu classes, %d methods not described yet\n", classes.size(), undescribed);
        return errors.empty() ? 0 : 1;
    }
    bool read = false;
    const std::string kept = ReadFile(argv[3], &read);
    if (!read) {
        std::fprintf(stderr, "script_reference: cannot read %s\n", argv[3]);
        return 1;
    }
    const std::string difference = FirstDifference(made, kept);
    if (!difference.empty()) {
        std::fprintf(stderr, "script_reference: %s is not what the registered classes make: %s. Make it again with "
                             "script_reference %s %s\n",
                     argv[3], difference.c_str(), argv[1], argv[3]);
        return 1;
    }
    return errors.empty() ? 0 : 1;
}
