#pragma once

#include <memory>
#include <string>

#include "engine_config.h"

namespace tesseract {
class TessBaseAPI;
}

namespace velloc::kv {

// A started recogniser lent out by the pool; returned to the pool when destroyed.
class PooledRecognizer {
  public:
    PooledRecognizer() = default;
    PooledRecognizer(std::string key, std::unique_ptr<tesseract::TessBaseAPI> api);
    ~PooledRecognizer();
    PooledRecognizer(PooledRecognizer&&) noexcept;
    PooledRecognizer& operator=(PooledRecognizer&&) noexcept;

    tesseract::TessBaseAPI* get() const { return api_.get(); }
    explicit operator bool() const { return api_ != nullptr; }

  private:
    std::string key_;
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

// Started recognisers kept for the life of the process, keyed by data folder, trained data and variables.
// Starting the same language again takes a kept one instead of loading the trained data anew. A kept
// recogniser is lent to one handle at a time; when all of a key are lent, a new one is started.
// Thread-safe.
class RecognizerPool {
  public:
    // A recogniser for the language, or an empty one with the code and message of the failure.
    static PooledRecognizer Acquire(const std::string& dataPath, const LanguageSetup& setup, int& code,
                                    std::string& error);
    // Gives a recogniser back (called by PooledRecognizer).
    static void Release(const std::string& key, std::unique_ptr<tesseract::TessBaseAPI> api);
    // How many idle recognisers are kept (for diagnostics).
    static size_t IdleCount();
};

}  // namespace velloc::kv
