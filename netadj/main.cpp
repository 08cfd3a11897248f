// NETADJ: least-squares adjustment of a GPS network (see run.hpp); with
// --check, the project read and checked without adjusting (see check.hpp).
#include <string_view>

#include "common/session.hpp"
#include "netadj/check.hpp"
#include "netadj/run.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--check") return korval::RunMain(korval::netadj::RunCheck);
  return korval::RunMain(korval::netadj::Run);
}
