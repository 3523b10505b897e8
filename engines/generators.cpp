/*
 * Holds the one list of generators, from which both the lookup by name and the list in words are
 * made.
 */
#include "engines/generators.h"

namespace zelkpick {

// Each family's entry, made in its folder.
GeneratorEntry programGenerator();
GeneratorEntry philoxGenerator();

std::span<const GeneratorEntry> generators() {
    // Built on the first call and kept, so returned spans and entry pointers stay valid.
    static const std::vector<GeneratorEntry> entries{
        programGenerator(),
        philoxGenerator(),
    };
    return entries;
}

const GeneratorEntry* generatorNamed(std::string_view name) {
    for (const GeneratorEntry& entry : generators()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::string generatorNames() {
    const std::span<const GeneratorEntry> entries = generators();
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The last name gets "or"; a single name gets no separator.
        if (i > 0) names += i + 1 == entries.size() ? " or " : ", ";
        names += entries[i].name;
    }
    return names;
}

}  // namespace zelkpick
