// A fuzz harness run over the files of its corpus as an ordinary program, so
// that the tests replay every reader's corpus without the fuzzer: a crash,
// an abort or a sanitizer report fails the test, and so does a corpus that
// is missing or empty, which would guard nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input files an argument names: the files of a folder, or the file
// itself. False, with the reason printed, when it names neither, or a folder
// holding no file.
bool collectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, error)) {
        std::fprintf(stderr, "%s: no such corpus folder or input file\n", path.c_str());
        return false;
    }
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error)) {
            inputs.push_back(entry.path());
            ++found;
        }
    }
    if (error || found == 0) {
        std::fprintf(stderr, "%s: the corpus folder holds no input\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder-or-file...\n", argv[0]);
        return 1;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!collectInputs(argv[i], inputs))
            return 1;
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
        const std::vector<std::uint8_t> bytes = bytesOf(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
