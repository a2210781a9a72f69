#pragma once

// The program's entry: one process per session, the delegate, the main loop.
struct BrimcoveApp {
    // Runs the application and answers the process's exit status.
    static int main(int argc, char** argv);
};
