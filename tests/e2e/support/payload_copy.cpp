/*
 * Checks a downloaded copy one file at a time and returns false on the first file whose bytes
 * differ; an empty list counts as a match.
 */
#include "e2e/support/payload_copy.h"

namespace e2e {

bool SamePayload(const std::filesystem::path& original, const std::filesystem::path& copy,
                 const std::vector<fixtures::PayloadFile>& files) {
    for (const fixtures::PayloadFile& file : files) {
        if (!fixtures::SameContent(original / file.relativePath, copy / file.relativePath))
            return false;
    }
    return true;
}

} // namespace e2e
