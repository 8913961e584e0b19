// qivk clsf and qivk nc ended from outside (a signal, a reader that goes away) or streaming to a
// reader: nothing stays behind, neither in $TMPDIR nor beside the destination, and standard
// output is written as the conversion goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "hostile.h"

namespace {

using namespace hostile;

// A CLSF file long enough that its conversion on one thread is still running when the test
// acts (half a second in a release build; small, a tenth of it, as long under Valgrind).
const std::string& big_clsf() {
    static const std::string text = [] {
        const std::string record = "GOTO/29.4002,-37.9001,3.1370,0.6000000,0.0000000,0.8000000\n";
        const int records = support::heavy_size(2000000, 200000);
        std::string bytes;
        bytes.reserve(record.size() * static_cast<std::size_t>(records));
        for (int n = 0; n < records; ++n) bytes += record;
        return bytes;
    }();
    return text;
}

using support::names_in;

// qivk started in the background in dir, with TMPDIR its own folder tmp/ (empty, or not there at
// all) and standard output into a pipe this side reads (or into /dev/null).
class Background {
public:
    Background(const Scratch& dir, const std::vector<std::string>& args, bool pipe_output, bool tmp_folder = true) {
        if (tmp_folder) fs::create_directory(dir / "tmp");
        int fds[2] = {-1, -1};
        if (pipe_output && pipe(fds) != 0) ADD_FAILURE() << "no pipe";
        const std::string tmp = (dir / "tmp").string();
        const std::string err = (dir / "tmp.err").string();
        std::vector<std::string> argv_text = {QIVK_PATH};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int out = pipe_output ? fds[1] : open("/dev/null", O_WRONLY);
            int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || error < 0 || chdir(dir.path.c_str()) != 0) _exit(127);
            dup2(out, 1);
            dup2(error, 2);
            if (pipe_output) close(fds[0]);
            // A broken pipe is the default's to handle, whatever the test runner set.
            signal(SIGPIPE, SIG_DFL);
            setenv("TMPDIR", tmp.c_str(), 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pipe_output) {
            close(fds[1]);
            out_ = fds[0];
        }
        err_path_ = err;
    }
    ~Background() {
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        fs::remove(err_path_);
    }
    // Up to n bytes of standard output, as they come; fewer only at its end.
    std::string read(std::size_t n) {
        std::string bytes(n, '\0');
        std::size_t got = 0;
        for (ssize_t r; got < n && (r = ::read(out_, bytes.data() + got, n - got)) > 0;) got += static_cast<std::size_t>(r);
        bytes.resize(got);
        return bytes;
    }
    std::string read_all() {
        std::string bytes;
        for (std::string piece; !(piece = read(1 << 16)).empty();) bytes += piece;
        return bytes;
    }
    void close_output() {
        close(out_);
        out_ = -1;
    }
    // Waits until ready() holds, qivk ended or a few seconds passed.
    template <typename Ready>
    void wait_until(Ready ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready() && std::chrono::steady_clock::now() < deadline && !reaped())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void signal_it(int signal_number) { kill(pid_, signal_number); }
    // How qivk ended, within the time limit.
    Outcome end() {
        Outcome r;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(support::TIME_LIMIT_SECONDS);
        while (!reaped()) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
                ended_ = r.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status_) && !r.timed_out) r.status = WEXITSTATUS(status_);
        if (WIFSIGNALED(status_)) r.signal = WTERMSIG(status_);
        r.err = read_bytes(err_path_);
        return r;
    }

private:
    bool reaped() {
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::string err_path_;
};

class qivk_interrupted : public testing::Test {
protected:
    Scratch dir;
    void SetUp() override {
        setenv("SOURCE_DATE_EPOCH", EPOCH, 1);
        write_bytes(dir / "big.cls", big_clsf());
        write_bytes(dir / "old.log", "the copy of an earlier run\n");
    }
    // What the folder holds after the run, besides qivk's standard error: the input, the earlier
    // copy, an empty TMPDIR, and what the test expects.
    void expect_left(std::vector<std::string> expected) {
        EXPECT_EQ(names_in(dir / "tmp"), std::vector<std::string>{}) << "left in TMPDIR";
        expected.insert(expected.end(), {"big.cls", "old.log", "tmp", "tmp.err"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(dir.path), expected);
        EXPECT_EQ(read_bytes(dir / "old.log"), "the copy of an earlier run\n");
    }
    // A temporary file of qivk's own. Under Valgrind the traced program starts with a moment in
    // which Valgrind's own files (valgrind_proc_PID_...) sit in TMPDIR; a signal sent then is one
    // that Valgrind, not qivk, fails to clean up after, so they do not count as qivk having started.
    bool temporary_anywhere() {
        for (const fs::path& folder : {dir.path, dir / "tmp"})
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("valgrind_proc_")) continue;
                if (name != "big.cls" && name != "old.log" && name != "tmp" && name != "tmp.err") return true;
            }
        return false;
    }
};

// Killed while the copy is being written: the destination keeps its earlier copy and the
// temporary copy is gone.
TEST_F(qivk_interrupted, signal_during_a_conversion_to_a_file_leaves_nothing) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        Background run(dir, {"clsf", "-m", "2", "-j", "1", "big.cls", "-o", "old.log"}, false);
        run.wait_until([&] { return temporary_anywhere(); });
        run.signal_it(signal_number);
        Outcome r = run.end();
        EXPECT_EQ(r.signal, signal_number) << "qivk ended before the signal, or otherwise: " << r.status << r.err;
        expect_left({});
    }
}

// qivk path writes every output whole: a signal while the rows are written leaves the earlier file
// as it was and no temporary beside either output.
TEST_F(qivk_interrupted, signal_during_a_path_analysis_leaves_nothing) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        Background run(dir, {"path", "clsf", "-m", "2", "-j", "1", "big.cls", "--csv", "old.log", "--json", "new.json"}, false);
        run.wait_until([&] { return temporary_anywhere(); });
        run.signal_it(signal_number);
        Outcome r = run.end();
        EXPECT_EQ(r.signal, signal_number) << "qivk ended before the signal, or otherwise: " << r.status << r.err;
        expect_left({});
    }
}

// qivk path ... --csv - --json FILE | head -1: the reader goes, and the summary's file with it.
TEST_F(qivk_interrupted, broken_pipe_during_a_path_analysis_leaves_nothing) {
    Background run(dir, {"path", "clsf", "-m", "2", "big.cls", "--csv", "-", "--json", "new.json"}, true);
    EXPECT_EQ(run.read(6), "line,i");
    run.close_output();
    Outcome r = run.end();
    EXPECT_TRUE(r.signal == SIGPIPE || r.status > 0) << r.status << " " << r.signal;
    expect_left({});
}

// A reader that stalls, then a Ctrl-C: the copy on standard output took no room anywhere.
TEST_F(qivk_interrupted, signal_while_standard_output_stalls_leaves_nothing) {
    Background run(dir, {"nc", "-m", "2", "big.cls", "-o", "-"}, true);
    EXPECT_FALSE(run.read(100).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.signal_it(SIGINT);
    Outcome r = run.end();
    EXPECT_EQ(r.signal, SIGINT) << r.status << r.err;
    expect_left({});
}

// qivk clsf ... -o - | head -1
TEST_F(qivk_interrupted, broken_pipe_ends_quietly_and_leaves_nothing) {
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        Background run(dir, {"clsf", "-m", "2", "-j", jobs, "big.cls", "-o", "-"}, true);
        EXPECT_EQ(run.read(9), "$$ Curren");
        run.close_output();
        Outcome r = run.end();
        EXPECT_TRUE(r.signal == SIGPIPE || r.status > 0) << r.status << " " << r.signal;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        expect_left({});
    }
}

// The first bytes reach the reader while the rest is still being converted, and no copy is
// kept anywhere on the way. (The copy's bytes on standard output are tested on small files.)
TEST_F(qivk_interrupted, standard_output_is_streamed) {
    Background run(dir, {"clsf", "-m", "2", "-j", "1", "big.cls", "-o", "-"}, true);
    EXPECT_EQ(run.read(1 << 16).size(), 1u << 16);
    EXPECT_EQ(names_in(dir / "tmp"), std::vector<std::string>{}) << "a copy on its way through TMPDIR";
    EXPECT_FALSE(temporary_anywhere());
    run.close_output();
    run.end();
    expect_left({});
}

// On several threads the copy reaches a reader that takes it in small pieces, with pauses, as the
// same bytes as the copy in a file, though the writer hands several chunks over at a time.
TEST_F(qivk_interrupted, a_slow_reader_gets_the_bytes_of_the_copy_in_a_file) {
    std::string program;
    for (int n = 0; n < 40000; ++n)
        program += "N" + std::to_string(n) + (n % 7 == 0 ? " G91" : n % 7 == 3 ? " G90" : "") + " A" +
                   std::to_string(n % 90) + ".5 C" + std::to_string(n % 360) + "\n";
    write_bytes(dir / "prog.nc", program);
    Outcome in_file = run_qivk(dir.path, {"nc", "-m", "2", "-j", "4", "prog.nc", "-o", "prog.log"});
    ASSERT_EQ(in_file.status, 0) << in_file.err;
    Background run(dir, {"nc", "-m", "2", "-j", "4", "prog.nc", "-o", "-"}, true);
    std::string copy;
    for (std::string piece; !(piece = run.read(4093)).empty();) {
        copy += piece;
        if (copy.size() % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Outcome r = run.end();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(copy.size(), 1000000u);
    EXPECT_TRUE(copy == read_bytes(dir / "prog.log")) << "the copies differ";  // a megabyte each: not shown
    fs::remove(dir / "prog.nc");
    fs::remove(dir / "prog.log");
    expect_left({});
}

// A conversion needs no TMPDIR at all, and leaves nothing but its copy, whether it succeeds or fails.
TEST_F(qivk_interrupted, no_temporary_folder_is_needed) {
    if (support::under_valgrind()) GTEST_SKIP() << "Valgrind itself needs TMPDIR for the programs it traces";
    struct Case {
        std::vector<std::string> args;
        bool converted;
        std::vector<std::string> left;
    };
    write_bytes(dir / "small.nc", "A10 C20\nG91 A5\n");
    const std::vector<Case> cases = {
        {{"nc", "-m", "2", "small.nc"}, true, {"small.nc.log"}},
        {{"nc", "-m", "2", "small.nc", "-o", "new.log"}, true, {"new.log"}},
        {{"nc", "-m", "2", "small.nc", "-o", "-"}, true, {}},
        {{"nc", "-m", "2", "small.nc", "-o", "/dev/full"}, false, {}},
        {{"nc", "-m", "2", "small.nc", "-o", "gone/x.log"}, false, {}},
        {{"nc", "-m", "2", "gone.nc", "-o", "new.log"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[3] + " -> " + c.args.back());
        fs::remove_all(dir / "tmp");
        Background run(dir, c.args, false, false);
        Outcome r = run.end();
        expect_clean_end(r);
        EXPECT_EQ(r.status == 0, c.converted) << r.err;
        EXPECT_FALSE(fs::exists(dir / "tmp"));
        fs::create_directory(dir / "tmp");
        std::vector<std::string> left = c.left;
        left.push_back("small.nc");
        expect_left(left);
        for (const std::string& name : c.left) fs::remove(dir / name);
    }
}

}  // namespace
