/*
 * Hands the arguments to BrimcoveApp::main and returns its exit status.
 */
#include "Main/BrimcoveApp.h"

int main(int argc, char** argv)
{
    return BrimcoveApp::main(argc, argv);
}
