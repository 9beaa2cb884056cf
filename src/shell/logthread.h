#pragma once
// The log thread: runs one pass of the usage log (opening it at start, writing the usage record at quit)
// beside the user-interface thread. It never touches a window.

#include <QThread>
#include <functional>

class LogThread : public QThread {
    Q_OBJECT
public:
    explicit LogThread(QObject* parent = nullptr);
    // Starts one pass; the caller has made sure that no pass is running.
    void startPass(std::function<void()> pass);

protected:
    void run() override;

private:
    std::function<void()> pass_;
};
