#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

// A throwaway program folder for the velloc program: the built executable and resource sets (hard links
// where the file system allows), a configuration file, and private runtime and configuration folders, so
// that runs never meet the user's instance or settings.
class ProgramFolder {
  public:
    ProgramFolder();
    ~ProgramFolder();
    bool Ok() const { return ok_; }

    QString Path(const QString& relative = {}) const { return root_ + "/prog/" + relative; }
    QString ConfigPath() const { return Path("config/config.cfg"); }
    QString RuntimeFolder() const { return root_ + "/run"; }
    // Writes the default configuration with key `language` of NORMAL set to `language`.
    bool WriteConfig(const std::u16string& language) const;

    struct Result {
        int exitCode = -1;
        QString errors;  // what the program wrote to stderr
        bool finished = false;
    };
    // Runs velloc to the end (at most timeoutMs).
    Result Run(const QStringList& args, int timeoutMs = 15000) const;
    // Starts velloc and waits until it serves button codes. Null when it did not come up.
    std::unique_ptr<QProcess> Start(const QStringList& args) const;
    // Waits until the running process has written `text` to stderr `times` times.
    static bool WaitForLog(QProcess& process, QString& log, const QString& text, int times = 1,
                           int timeoutMs = 5000);
    static void Stop(QProcess& process);

  private:
    QProcessEnvironment Environment() const;
    QString root_;
    bool ok_ = false;
};
