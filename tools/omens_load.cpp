// omens_load: many clients against one relay process, on loopback, for a bounded time.
//
// Every client is a UDP socket of its own, bound to an address of 127.0.0.0/8 (four clients to an
// address, as four players behind one home router) and speaking the relay protocol as the
// previous version's client does: a poll every tick with its unacknowledged lines, the relay's
// marker echoed. Four clients make a table: the first opens it and hands the code to the three
// others, who enter with it. At every table the seat to act sends a line of game-command size now
// and then, which the relay passes to the three others.
//
// Measured: the time from a poll that carries lines to the relay's acknowledgement (the relay
// answers such a poll at once; the reply's arrival is read from the kernel's receive stamp, so
// the tool's own delays do not count), the time a line takes to reach the others (this includes
// waiting for the receiver's next poll when the relay holds none of its polls), datagrams per
// second both ways, and the relay's CPU time and memory from /proc.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Settings from the command line, checked by readOptions; main then rounds clients down to a
// multiple of four, one table per four clients.
struct Options {
    int clients = 10000;
    int seconds = 30;
    int tickMs = 250;
    int moveMs = 1000; // at each table, one line this often
    int port = 5599;
    int rampMs = 5000; // tables start spread over this time
    std::string relay; // the relay program to start; empty: --pid of one running on --port
    int pid = 0;
    std::vector<std::string> relayArgs;
};

// Send times taken here are subtracted from the kernel's receive stamps, so both must be read on
// the same clock, in nanoseconds since the epoch.
std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts); // the clock of SO_TIMESTAMPNS
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The value of "<X>...</X>" in a line, or empty.
std::string_view field(std::string_view line, char tag) {
    // Both tags end in a zero so that find reads them as C strings; the close tag is searched only
    // after the open one, and only the first pair counts. Example: "<K>3</K><L>x</L>" with 'K'
    // gives a = 0, b = 4, value "3".
    const char open[4] = {'<', tag, '>', 0};
    const char close[5] = {'<', '/', tag, '>', 0};
    const size_t a = line.find(open);
    if (a == std::string_view::npos) return {};
    const size_t b = line.find(close, a + 3);
    if (b == std::string_view::npos) return {};
    return line.substr(a + 3, b - a - 3);
}
// Accepts an optional leading minus and decimal digits only; empty text or any other character
// gives otherwise. Example: "42" gives 42, "4a" gives -1 by default, which readOptions treats as a
// bad value.
long number(std::string_view text, long otherwise = -1) {
    if (text.empty()) return otherwise;
    long v = 0;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-') negative = true, i = 1;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return otherwise;
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// One simulated player and its batch state: queue holds unacknowledged lines, and the prefix of
// sentLength bytes is the batch the relay has not yet answered.
struct Client {
    int fd = -1;
    int table = 0;
    int seat = 0;
    // Echoed in every poll's L field and replaced by whatever L the relay's poll reply carries.
    std::string marker = "10";
    // Batch counter, 0 to 9, sent as K; a reply carrying the same K acknowledges the current
    // batch.
    int k = 0;
    std::string queue;     // lines not yet acknowledged
    size_t sentLength = 0; // of the queue, in the batch on its way
    std::int64_t batchSentNs = 0;
    bool batchTimed = false; // the batch's first sending: its acknowledgement is timed
    bool entered = false;    // its user line was acknowledged
    // Always one tick apart per client; it is also the key of its entry in the poll queue.
    std::int64_t nextPollNs = 0;
    // Set at the first poll actually sent; seats 1 to 3 replace their queue with the user line at
    // that moment.
    bool started = false;
};

// Shared by the four clients of a table: code and room come from the relay's code-32 reply to seat
// 0, and toAct cycles 0..3 over the seats whose turn it is to send a line.
struct Table {
    std::string code;
    int room = 0;
    int toAct = 0;
    std::int64_t nextMoveNs = 0;
};

// Durations in nanoseconds; percentiles sorts them in place and reports milliseconds.
struct Samples {
    std::vector<std::int64_t> ns;
    void add(std::int64_t v) { ns.push_back(v); }
    std::string percentiles() {
        if (ns.empty()) return "none";
        std::sort(ns.begin(), ns.end());
        const auto at = [&](double p) {
            // Picks the sample at index floor(p·n), capped at the last one. Example: 1000 samples
            // give index 500 for p50 and 990 for p99.
            return double(ns[std::min(ns.size() - 1, size_t(p * double(ns.size())))]) / 1e6;
        };
        char text[160];
        std::snprintf(text, sizeof text, "p50 %.3f ms, p95 %.3f ms, p99 %.3f ms, max %.3f ms (%zu)",
                      at(0.5), at(0.95), at(0.99), double(ns.back()) / 1e6, ns.size());
        return text;
    }
};

// CPU seconds (user + system) and resident memory of a process.
struct ProcessUse {
    double cpuSeconds = 0;
    // Second number of /proc/PID/schedstat, in nanoseconds.
    double waitSeconds = 0; // runnable, waiting for a processor (schedstat)
    double rssMb = 0;
    double peakMb = 0;
};
// A missing process leaves every stream failed and every figure at zero. The command name in stat
// is parenthesised and may contain spaces or parentheses, so parsing starts after the last ')';
// skipping ") " makes fields[0] the state (field 3), hence utime and stime sit at indices 11 and
// 12. Clock ticks are turned into seconds with the system's tick rate.
ProcessUse processUse(int pid) {
    ProcessUse use;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    if (paren != std::string::npos) {
        std::istringstream rest(text.substr(paren + 2));
        std::string f;
        std::vector<std::string> fields;
        while (rest >> f)
            fields.push_back(f);
        // After the name: state is field 3, utime 14 and stime 15 (counted from 1).
        if (fields.size() > 13)
            use.cpuSeconds = double(std::stoll(fields[11]) + std::stoll(fields[12])) /
                             double(sysconf(_SC_CLK_TCK));
    }
    std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
    long long running = 0, waiting = 0;
    if (sched >> running >> waiting) use.waitSeconds = double(waiting) / 1e9;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // A prefix test; the kB values of VmRSS and VmHWM are divided by 1024 to give MB.
        if (line.rfind("VmRSS:", 0) == 0) use.rssMb = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) use.peakMb = std::stod(line.substr(6)) / 1024;
    }
    return use;
}

void usage() {
    std::fprintf(
        stderr,
        "usage: omens_load [--clients N] [--seconds S] [--tick MS] [--move MS] [--ramp MS]\n"
        "                  [--port N] (--relay PROGRAM [-- RELAY-ARGS...] | --pid PID)\n"
        "Starts PROGRAM on 127.0.0.1:PORT (default 5599), or measures the relay PID listening\n"
        "there; joins N clients (default 10000) in tables of four, their tables starting over\n"
        "--ramp MS (default 5000), each polling every --tick MS (250); at every table one line\n"
        "every --move MS (1000). Measures for S seconds (default 30) once all have joined (or\n"
        "20 s after the ramp), prints the figures and stops the relay it started.\n");
}

// Each value option consumes the next argument through value(); a value option at the end has
// none, falls through to the last branch and fails. Everything after "--" goes to the relay
// unchanged.
bool readOptions(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        const char *v = nullptr;
        if (a == "--") {
            for (++i; i < argc; ++i)
                o.relayArgs.push_back(argv[i]);
        } else if (a == "--relay" && (v = value())) {
            o.relay = v;
        } else if ((a == "--clients" || a == "--seconds" || a == "--tick" || a == "--move" ||
                    a == "--port" || a == "--pid" || a == "--ramp") &&
                   (v = value())) {
            const long n = number(v);
            // A non-numeric value also arrives here as -1, so one test rejects both malformed and
            // negative numbers.
            if (n < 0) return false;
            (a == "--clients"   ? o.clients
             : a == "--seconds" ? o.seconds
             : a == "--tick"    ? o.tickMs
             : a == "--move"    ? o.moveMs
             : a == "--port"    ? o.port
             : a == "--ramp"    ? o.rampMs
                                : o.pid) = int(n);
        } else {
            // An unknown option, or a value option without a value.
            return false;
        }
    }
    // Loopback only, bounded in time: the clients are never more than the addresses allow.
    return o.clients >= 4 && o.clients <= 60000 && o.seconds >= 1 && o.seconds <= 3600 &&
           o.tickMs >= 10 && o.moveMs >= 10 && (!o.relay.empty() || o.pid > 0);
}

} // namespace

// Order of work: options, file limit, relay start, one socket per client, scheduling, then a
// single loop that sends due polls and moves and reads every reply, and finally the report.
int main(int argc, char **argv) {
    Options o;
    if (!readOptions(argc, argv, o)) {
        usage();
        return 2;
    }
    // Example: 10002 clients become 10000, that is 2500 tables.
    o.clients -= o.clients % 4;
    const int tableCount = o.clients / 4;

    // One socket per client plus 64 spare descriptors; the soft limit can be raised only up to the
    // hard one, and if that still falls short the run ends with 1.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(o.clients + 64)) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, rlim_t(o.clients + 64));
        setrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < rlim_t(o.clients + 64)) {
            std::fprintf(stderr, "omens_load: %d clients need %d open files; the limit is %lu\n",
                         o.clients, o.clients + 64, (unsigned long)files.rlim_cur);
            return 1;
        }
    }

    int relayPid = o.pid;
    if (!o.relay.empty()) {
        std::vector<std::string> args = {o.relay,  "--port",    std::to_string(o.port),
                                         "--bind", "127.0.0.1", "--status-interval",
                                         "0"};
        args.insert(args.end(), o.relayArgs.begin(), o.relayArgs.end());
        // The child passes port, loopback bind and a zero status interval, then the extra relay
        // arguments; execv takes a path and does not search PATH, and on failure the child exits
        // with 127.
        relayPid = fork();
        if (relayPid == 0) {
            std::vector<char *> argvRelay;
            for (std::string &s : args)
                argvRelay.push_back(s.data());
            argvRelay.push_back(nullptr);
            execv(argvRelay[0], argvRelay.data());
            std::perror("omens_load: starting the relay");
            _exit(127);
        }
        // Half a second lets the relay bind its port before the first polls go out.
        usleep(500 * 1000);
    }

    // Each client connects to this address, so send needs no address and the socket takes
    // datagrams only from the relay.
    sockaddr_in relay{};
    relay.sin_family = AF_INET;
    relay.sin_port = htons(std::uint16_t(o.port));
    relay.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    const int epoll = epoll_create1(0);
    std::vector<Client> clients(size_t(o.clients));
    std::vector<Table> tables(static_cast<size_t>(tableCount));
    // A fixed seed gives the same poll phases and first move times on every run.
    std::mt19937 random(1);
    const std::int64_t start = nowNs();
    const std::int64_t tickNs = std::int64_t(o.tickMs) * 1000000;
    for (int i = 0; i < o.clients; ++i) {
        Client &c = clients[size_t(i)];
        c.table = i / 4;
        c.seat = i % 4;
        c.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Each received datagram then carries its kernel receive time as a control message.
        setsockopt(c.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        // 127.1.x.y: four clients to an address.
        own.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | std::uint32_t(c.table / 250) << 8 |
                                    std::uint32_t(c.table % 250 + 1));
        // Any failure ends the run with 1.
        if (c.fd < 0 || bind(c.fd, reinterpret_cast<sockaddr *>(&own), sizeof own) != 0 ||
            connect(c.fd, reinterpret_cast<sockaddr *>(&relay), sizeof relay) != 0) {
            std::perror("omens_load: a client's socket");
            return 1;
        }
        epoll_event e{};
        e.events = EPOLLIN;
        // The client's index, so an event leads straight back to its Client.
        e.data.u32 = std::uint32_t(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &e);
        // Tables start spread over the ramp; each client polls at a phase of its own.
        const std::int64_t tableStart =
            start + std::int64_t(o.rampMs) * 1000000 * c.table / std::max(1, tableCount);
        c.nextPollNs = tableStart + std::int64_t(random() % std::uint32_t(tickNs));
        if (c.seat == 0) c.queue = "<R>30</R>\n"; // the first opens the table
    }
    // The first lines come one second after the ramp plus a random whole number of milliseconds
    // below one move interval; no line is queued before measuring anyway.
    for (Table &t : tables)
        t.nextMoveNs = start + std::int64_t(o.rampMs + 1000) * 1000000 +
                       std::int64_t(random() % std::uint32_t(o.moveMs)) * 1000000;

    Samples ack, delivery;
    // Running totals; the *From copies taken when measuring starts make the report cover only the
    // measured window.
    std::uint64_t sent = 0, received = 0, linesIn = 0, linesSent = 0, unknownReplies = 0;
    std::uint64_t refusals = 0;
    std::int64_t measureFrom = 0;
    ProcessUse useFrom{};
    std::uint64_t sentFrom = 0, receivedFrom = 0, linesInFrom = 0, linesSentFrom = 0;
    int entered = 0;
    bool measuring = false;
    // Joining may take this long before the measurement starts all the same.
    const std::int64_t joinDeadline = start + std::int64_t(o.rampMs + 20000) * 1000000;

    // A queue whose length changed since the last batch starts a new batch under the next K (9
    // becomes 0), timed only if it holds lines. An unchanged, non-empty queue is resent under the
    // same K, untimed. Lines added while a batch is pending change the length, so the whole queue
    // becomes the new batch. Every poll ends with the R 0 line carrying K and the marker; a failed
    // send is not counted.
    const auto poll = [&](Client &c, std::int64_t now) {
        const size_t n = c.queue.size();
        if (n != c.sentLength) {
            // New lines since the last poll: a new batch under the next K.
            c.k = (c.k + 1) % 10;
            c.sentLength = n;
            c.batchSentNs = now;
            c.batchTimed = n > 0;
        } else if (n > 0) {
            c.batchTimed = false; // sent again: its acknowledgement says nothing about speed
        }
        const std::string d =
            c.queue + "<R>0</R><K>" + std::to_string(c.k) + "</K><L>" + c.marker + "</L>\r\n";
        if (send(c.fd, d.data(), d.size(), 0) >= 0) ++sent;
    };
    // Built from the seat, the table's room and code, so for seats 1 to 3 it can be built only
    // once seat 0 has received the code.
    const auto userLine = [&](const Client &c, const Table &t) {
        const std::string seat = std::to_string(c.seat), room = std::to_string(t.room);
        return "<R>5</R><E>Omens" + seat + "</E><N>P" + seat + "</N><I>" + seat + "|0</I><#>" +
               room + "</#><W>-1</W><T>1400</T><C>" + t.code + "</C>\n<R>25</R><#>" + room +
               "</#>\n";
    };

    // Polls and moves by their time.
    using Due = std::pair<std::int64_t, int>;
    // Min-heaps by due time; each popped entry is pushed again, so every client has one pending
    // poll and every table one pending move.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> polls, moves;
    for (int i = 0; i < o.clients; ++i)
        polls.emplace(clients[size_t(i)].nextPollNs, i);
    for (int t = 0; t < tableCount; ++t)
        moves.emplace(tables[size_t(t)].nextMoveNs, t);
    // Pads each line to game-command size.
    const std::string padding(60, 'x');

    // Datagrams longer than the buffer are truncated by recvmsg.
    char buffer[9000];
    alignas(cmsghdr) char control[256];
    epoll_event events[512];
    for (;;) {
        const std::int64_t now = nowNs();
        // Starts once every client has joined or the join deadline has passed, but never before
        // the ramp ends; samples gathered while joining are discarded.
        if (!measuring && (entered == o.clients || now >= joinDeadline) &&
            now > start + std::int64_t(o.rampMs) * 1000000) {
            measuring = true;
            measureFrom = now;
            useFrom = processUse(relayPid);
            sentFrom = sent;
            receivedFrom = received;
            linesInFrom = linesIn;
            linesSentFrom = linesSent;
            ack.ns.clear();
            delivery.ns.clear();
        }
        if (measuring && now - measureFrom >= std::int64_t(o.seconds) * 1000000000) break;
        // Moves run only while measuring. The seat to act advances even when that seat has not
        // entered, and its line is then skipped. The send time written into the line is taken at
        // queueing, so delivery also includes the sender's wait for its own next poll.
        while (!moves.empty() && moves.top().first <= now && measuring) {
            const int ti = moves.top().second;
            moves.pop();
            Table &t = tables[size_t(ti)];
            moves.emplace(now + std::int64_t(o.moveMs) * 1000000, ti);
            Client &c = clients[size_t(ti * 4 + t.toAct)];
            t.toAct = (t.toAct + 1) % 4;
            if (!c.entered) continue;
            c.queue += "<R>1</R><E>Omens" + std::to_string(c.seat) + "</E><#>" +
                       std::to_string(t.room) + "</#><F>0</F><M>[speak=t" +
                       std::to_string(nowNs()) + ";" + padding + "]</M>\n";
            ++linesSent;
        }
        while (!polls.empty() && polls.top().first <= now) {
            const int i = polls.top().second;
            polls.pop();
            Client &c = clients[size_t(i)];
            const Table &t = tables[size_t(c.table)];
            // Until the table's code is known, seats 1 to 3 send nothing and only move their poll
            // one tick on.
            if (c.seat == 0 || !t.code.empty()) {
                if (!c.started && c.seat != 0) c.queue = userLine(c, t);
                c.started = true;
                poll(c, now);
            }
            c.nextPollNs += tickNs;
            // Example: tick 250 ms, due at 1000 ms, handled at 1400 ms: 1250 is already past, so
            // the next poll is at 1650 ms.
            if (c.nextPollNs < now) c.nextPollNs = now + tickNs; // fell behind: no burst
            polls.emplace(c.nextPollNs, i);
        }
        // Milliseconds until the next poll, truncated and capped at 5 so moves and the end of
        // measuring are checked often; 0 when a poll is already due.
        const std::int64_t next = polls.empty() ? now + 1000000 : polls.top().first;
        const int waitMs = int(std::clamp<std::int64_t>((next - nowNs()) / 1000000, 0, 5));
        const int n = epoll_wait(epoll, events, 512, waitMs);
        for (int e = 0; e < n; ++e) {
            Client &c = clients[events[e].data.u32];
            // The socket is non-blocking, so the loop drains it until recvmsg fails with nothing
            // left.
            for (;;) {
                iovec io{buffer, sizeof buffer};
                msghdr m{};
                m.msg_iov = &io;
                m.msg_iovlen = 1;
                m.msg_control = control;
                m.msg_controllen = sizeof control;
                const ssize_t size = recvmsg(c.fd, &m, 0);
                if (size < 0) break;
                ++received;
                // The reading clock serves only when no kernel stamp comes with the datagram.
                std::int64_t arrived = nowNs();
                for (cmsghdr *h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h))
                    if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMPNS) {
                        timespec ts{};
                        std::memcpy(&ts, CMSG_DATA(h), sizeof ts);
                        arrived = std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
                    }
                std::string_view text(buffer, size_t(size));
                bool first = true;
                // Lines split on '\n', a final piece without one included; a line without R counts
                // as code 0, and a trailing '\r' does not disturb field lookup.
                while (!text.empty()) {
                    const size_t lf = text.find('\n');
                    const std::string_view line = text.substr(0, lf);
                    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
                    const long code = number(field(line, 'R'), 0);
                    // Only a datagram's first line, with code 0 and a K field, is taken as the
                    // poll reply. K 10 is only counted. A matching K with a pending batch
                    // acknowledges it: the time is sampled if the batch was sent once, seats 1 to
                    // 3 count as entered on their first acknowledgement, and the batch's prefix
                    // leaves the queue. A stale K changes nothing but the marker.
                    if (first && code == 0 && !field(line, 'K').empty()) {
                        const long k = number(field(line, 'K'));
                        if (k == 10) {
                            ++unknownReplies;
                        } else if (k == c.k && c.sentLength > 0) {
                            if (c.batchTimed && measuring) ack.add(arrived - c.batchSentNs);
                            if (!c.entered && c.seat != 0) {
                                c.entered = true;
                                ++entered;
                            }
                            c.queue.erase(0, c.sentLength);
                            c.sentLength = 0;
                            c.batchTimed = false;
                        }
                        if (const std::string_view l = field(line, 'L'); !l.empty())
                            c.marker = std::string(l);
                    } else if (code == 1) {
                        ++linesIn;
                        const std::string_view m = field(line, 'M');
                        const size_t at = m.find("[speak=t");
                        if (measuring && at != std::string_view::npos) {
                            const std::string_view rest = m.substr(at + 8);
                            delivery.add(arrived - number(rest.substr(0, rest.find(';')), 0));
                        }
                    } else if (code == 32 && c.seat == 0 && !c.entered) {
                        Table &t = tables[size_t(c.table)];
                        t.code = std::string(field(line, 'C'));
                        t.room = int(number(field(line, '#'), 0));
                        c.queue += userLine(c, t);
                        c.entered = true;
                        ++entered;
                    } else if (code == 36) {
                        ++refusals;
                    }
                    first = false;
                }
            }
        }
    }
    // Rates and CPU share below are per second of this span.
    const std::int64_t measured = nowNs() - measureFrom;
    const ProcessUse useTo = processUse(relayPid);
    const double seconds = double(measured) / 1e9;
    std::printf("omens_load: %d clients at %d tables of four, a poll every %d ms, a line per "
                "table every %d ms; measured for %.1f s\n",
                o.clients, tableCount, o.tickMs, o.moveMs, seconds);
    std::printf("  joined:          %d of %d clients (refusals %llu, asked to announce %llu)\n",
                entered, o.clients, (unsigned long long)refusals,
                (unsigned long long)unknownReplies);
    std::printf("  datagrams:       %.0f/s to the relay, %.0f/s from it\n",
                double(sent - sentFrom) / seconds, double(received - receivedFrom) / seconds);
    // Each line should reach the three other seats, so 3.00 means none lost.
    std::printf("  lines:           %.0f/s sent, %.0f/s delivered (%.2f of 3 each)\n",
                double(linesSent - linesSentFrom) / seconds,
                double(linesIn - linesInFrom) / seconds,
                linesSent > linesSentFrom
                    ? double(linesIn - linesInFrom) / double(linesSent - linesSentFrom)
                    : 0.0);
    std::printf("  answer to a poll with lines (arrival to answer, loopback both ways): %s\n",
                ack.percentiles().c_str());
    std::printf("  a line to the others (with the wait for their next poll): %s\n",
                delivery.percentiles().c_str());
    std::printf("  relay (pid %d): CPU %.1f%% of one core; memory %.1f MB resident, peak %.1f MB\n",
                relayPid, 100.0 * (useTo.cpuSeconds - useFrom.cpuSeconds) / seconds, useTo.rssMb,
                useTo.peakMb);
    std::printf("  relay waited for a processor %.1f%% of the time (others' work on the machine)\n",
                100.0 * (useTo.waitSeconds - useFrom.waitSeconds) / seconds);
    // A started relay is stopped with SIGTERM and reaped; the exit status is 0 only when every
    // client joined.
    for (Client &c : clients)
        close(c.fd);
    if (!o.relay.empty() && relayPid > 0) {
        kill(relayPid, SIGTERM);
        int status = 0;
        waitpid(relayPid, &status, 0);
    }
    return entered == o.clients ? 0 : 1;
}
