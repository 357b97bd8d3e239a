#include "engine_pool.h"

#include <tesseract/baseapi.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "kv_engine.h"

namespace velloc::kv {
namespace {

// Both live until the process ends and are never destroyed, so that a handle still open at exit can give
// its recogniser back safely.
std::mutex& PoolMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::multimap<std::string, std::unique_ptr<tesseract::TessBaseAPI>>& Idle() {
    static auto* idle = new std::multimap<std::string, std::unique_ptr<tesseract::TessBaseAPI>>;
    return *idle;
}

std::string KeyOf(const std::string& dataPath, const LanguageSetup& setup) {
    std::string key = dataPath + '\n' + setup.tesseract;
    for (const auto& [name, value] : setup.variables)
        key += '\n' + name + '=' + value;
    return key;
}

// Checks the data folder and every trained-data file before the recogniser is asked to load them, so that
// a missing file gives a message that names it.
bool CheckData(const std::string& dataPath, const std::string& languages, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dataPath, ec)) {
        error = "the engine data folder " + dataPath + " does not exist";
        return false;
    }
    std::istringstream parts(languages);
    std::string lang;
    while (std::getline(parts, lang, '+')) {
        const fs::path file = fs::path(dataPath) / (lang + ".traineddata");
        if (!fs::is_regular_file(file, ec)) {
            error = "the trained data " + file.string() + " is missing";
            return false;
        }
    }
    return true;
}

}  // namespace

PooledRecognizer::PooledRecognizer(std::string key, std::unique_ptr<tesseract::TessBaseAPI> api)
    : key_(std::move(key)), api_(std::move(api)) {}

PooledRecognizer::~PooledRecognizer() {
    if (api_) RecognizerPool::Release(key_, std::move(api_));
}

PooledRecognizer::PooledRecognizer(PooledRecognizer&& other) noexcept = default;

PooledRecognizer& PooledRecognizer::operator=(PooledRecognizer&& other) noexcept {
    if (this != &other) {
        if (api_) RecognizerPool::Release(key_, std::move(api_));
        key_ = std::move(other.key_);
        api_ = std::move(other.api_);
    }
    return *this;
}

PooledRecognizer RecognizerPool::Acquire(const std::string& dataPath, const LanguageSetup& setup, int& code,
                                         std::string& error) {
    const std::string key = KeyOf(dataPath, setup);
    {
        std::lock_guard lock(PoolMutex());
        auto it = Idle().find(key);
        if (it != Idle().end()) {
            auto api = std::move(it->second);
            Idle().erase(it);
            return PooledRecognizer(key, std::move(api));
        }
    }
    if (!CheckData(dataPath, setup.tesseract, error)) {
        code = KV_ERR_DATA;
        return {};
    }
    // Loading trained data takes long; it is done outside the pool's lock, but one start at a time: the
    // recogniser's start sets process-wide parameters.
    static auto* startMutex = new std::mutex;
    std::lock_guard startLock(*startMutex);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names, values;
    for (const auto& [name, value] : setup.variables) {
        names.push_back(name);
        values.push_back(value);
    }
    // Messages of the recogniser go nowhere: failures come back through KV_GetLastErr. The setting is
    // process-wide and read by every recognition, so it is made once, by the first start, before any
    // recogniser can run.
    static bool quiet = false;
    if (!quiet) {
        names.push_back("debug_file");
        values.push_back("/dev/null");
        quiet = true;
    }
    if (api->Init(dataPath.c_str(), setup.tesseract.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
                  &values, false) != 0) {
        code = KV_ERR_INIT;
        error =
            "the recogniser did not start with the trained data \"" + setup.tesseract + "\" in " + dataPath;
        return {};
    }
    return PooledRecognizer(key, std::move(api));
}

void RecognizerPool::Release(const std::string& key, std::unique_ptr<tesseract::TessBaseAPI> api) {
    api->Clear();
    std::lock_guard lock(PoolMutex());
    Idle().emplace(key, std::move(api));
}

size_t RecognizerPool::IdleCount() {
    std::lock_guard lock(PoolMutex());
    return Idle().size();
}

}  // namespace velloc::kv
