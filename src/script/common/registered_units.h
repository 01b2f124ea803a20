#pragma once
// The host units registered in one compile, or on one run-side class registry: a host that
// registers a unit from two places (the script host does, through its plug-ins and again itself)
// finds that it has done so, and registers it once.

#include <vector>

namespace tv::script {

class TRegisteredUnits {
public:
    // True when `unit` was registered already with its optional rows whenever `optional` asks for
    // them; otherwise notes this registration and answers false.
    bool Repeated(const void* unit, bool optional) {
        for (const Entry& e : fEntries)
            if (e.Unit == unit && (e.Optional || !optional)) return true;
        fEntries.push_back({unit, optional});
        return false;
    }
    void Clear() { fEntries.clear(); }

private:
    struct Entry {
        const void* Unit;
        bool Optional;
    };
    std::vector<Entry> fEntries;
};

}  // namespace tv::script
