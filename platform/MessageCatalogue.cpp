#include "platform/MessageCatalogue.h"

#include "base/Messages.h"
#include "platform/RegularFile.h"

namespace {

// The catalogues are a few kilobytes.
constexpr size_t kMaxCatalogueBytes = 1 << 20;

}  // namespace

void LoadMessageCatalogue(const std::string& exeDir) {
    BindMessageCatalogue(exeDir);
    const std::string catalogue = CatalogueGettextIgnores();
    if (!catalogue.empty())
        UseCatalogueFile(ReadRegularFile(catalogue, kMaxCatalogueBytes).contents);
}
