// File-name templates with their date, number and identity formats, and record values put into
// them: any texts give a name or an error, never a crash, and no record value moves a bare name out
// of the export folder.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "export/file_names.h"
#include "platform/data/client_data_set.h"

namespace {

using namespace tv;

constexpr std::string_view kFolder = "/work/export/obehandlade";

// The input cut at NUL bytes into at most `count` texts.
std::vector<std::string> Pieces(std::string_view input, size_t count) {
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < count) {
        const size_t nul = input.find('\0');
        if (nul == std::string_view::npos) break;
        pieces.emplace_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    pieces.emplace_back(input);
    pieces.resize(count);
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Every kind's running number, in one table for the whole run.
    static TClientDataSet identities;
    if (!identities.Active()) {
        for (int kind = 0; kind <= static_cast<int>(TFileNameKind::SupplierInvoice); ++kind) {
            const std::string_view field = FileNameDef(static_cast<TFileNameKind>(kind)).LopnrField;
            if (!field.empty() && !identities.FindField(field))
                identities.AddField(std::string(field), TFieldType::ftLargeint);
        }
        identities.CreateDataSet();
        identities.Append();
        identities.Post();
    }
    TRunningNumbers numbers(identities, [] {});
    TExportFileNames names(
        numbers, [] { return std::string(kFolder); }, [] { return 40329.5; });
    const auto kind =
        static_cast<TFileNameKind>(data[0] % (static_cast<int>(TFileNameKind::SupplierInvoice) + 1));
    const std::vector<std::string> texts =
        Pieces(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 6);
    TFileNameInputs inputs{texts[0], texts[1], texts[2], texts[3], {}};
    for (int i = 0; i < 5; ++i)
        inputs.Record.push_back({texts[4], static_cast<double>(texts[5].size()) * 37.25 - 100});
    std::string name;
    try {
        name = names.Expand(kind, inputs);
    } catch (const std::exception&) {
        return 0;
    }
    numbers.GiveBack(numbers.TakeUnattached());
    const bool bare = texts[0].find_first_of("/\\") == std::string::npos;
    if (bare && kind != TFileNameKind::SQL && !texts[0].empty()) {
        const std::string prefix = std::string(kFolder) + "/";
        if (name.compare(0, prefix.size(), prefix) != 0 || name.find('/', prefix.size()) != std::string::npos)
            std::abort();
    }
    return 0;
}
