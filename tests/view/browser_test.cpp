// REPORT.HTM in a real browser: Debian's headless Chromium opens the page
// that VIEW wrote for a project with flagged vectors, repeated lines and error
// ellipses, and the test reads back what the browser shows: the page loads
// without errors, its picture holds one line per vector drawn, the names do
// not overlap as the browser draws them, it prints on A4, and screenshots are
// kept in the build tree (tests/view/artefacts) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "look/run.hpp"
#include "tests/support/project.hpp"
#include "view/run.hpp"

namespace korval::view {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;

constexpr const char* kChromium = "/usr/bin/chromium";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// One headless browser run with a fresh profile. The flags keep it from
// reaching for the network (this machine has none, and a refused connection
// makes it wait) and from anything but the one page.
struct BrowserRun {
  int status = -1;
  std::string out;
  std::string err;
};

class Browser {
 public:
  Browser() {
    static int runs = 0;
    home_ = project_.dir() / ("browser-" + std::to_string(++runs));
    std::filesystem::create_directories(home_);
  }

  BrowserRun Open(const std::filesystem::path& page, const std::string& action) const {
    const std::filesystem::path out = home_ / "stdout.txt";
    const std::filesystem::path err = home_ / "stderr.txt";
    const std::string command =
        "HOME=" + Quoted(home_) + " XDG_CONFIG_HOME=" + Quoted(home_) + " XDG_CACHE_HOME=" + Quoted(home_) +
        " timeout 60 " + kChromium +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --disable-extensions --hide-scrollbars"
        " --enable-logging=stderr --v=0 --user-data-dir=" +
        Quoted(home_ / "profile") + " " + action + " " + Quoted("file://" + page.string()) + " >" + Quoted(out) +
        " 2>" + Quoted(err);
    BrowserRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

 private:
  TempProject project_;
  std::filesystem::path home_;
};

// The messages of the page's console in the browser's log: failed loads,
// blocked requests, script errors.
std::vector<std::string> ConsoleMessages(const std::string& log) {
  std::vector<std::string> messages;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(":CONSOLE") != std::string::npos) messages.push_back(line);
  }
  return messages;
}

std::filesystem::path Artefacts() {
  const std::filesystem::path folder = KORVAL_VIEW_ARTEFACT_DIR;
  std::filesystem::create_directories(folder);
  return folder;
}

class ViewInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kChromium))
        << kChromium << " is missing: tools/bootstrap.sh --tests installs Debian's chromium (apt-get install chromium)";
    for (const char* file : {"INFO.VEC", "KORVAL.INF", "OUT.VEC", "VECTOR.COR", "ELLIPSE.VEC"}) {
      project_.CopyIn(testing::TestSource(std::string("view/data/blunder/") + file), file);
    }
    ASSERT_EQ(RunWithAnswers(project_, look::Run, {}).exit_status, 0);
    ASSERT_EQ(RunWithAnswers(project_, view::Run, {}).exit_status, 0);
    page_ = project_.Path("REPORT.HTM");
    std::filesystem::copy_file(page_, Artefacts() / "REPORT.HTM", std::filesystem::copy_options::overwrite_existing);
  }

  TempProject project_;
  std::filesystem::path page_;
  Browser browser_;
};

TEST_F(ViewInBrowser, LoadErrorsAreSeen) {
  // The check of the next test sees a page whose policy blocks a part it
  // asks for (as REPORT.HTM's would), and a page with a script error.
  const std::vector<std::string> broken_pages = {
      "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">"
      "</head><body><img src=\"NOTHERE.PNG\"><p>x</p></body></html>",
      "<!DOCTYPE html><html><body><script>noSuchFunction();</script><p>x</p></body></html>"};
  for (const std::string& broken_page : broken_pages) {
    const std::filesystem::path broken = project_.Path("BROKEN.HTM");
    WriteFile(broken, broken_page);
    const BrowserRun run = browser_.Open(broken, "--dump-dom");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ConsoleMessages(run.err).size(), 1u) << run.err;
  }
}

TEST_F(ViewInBrowser, PageLoadsWithoutErrorsAndItsPictureHoldsOneLinePerVector) {
  const BrowserRun run = browser_.Open(page_, "--dump-dom");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ConsoleMessages(run.err), std::vector<std::string>{});
  const std::string& dom = run.out;
  WriteFile(Artefacts() / "REPORT-dom.html", dom);

  // The browser's own reading of the page: the picture inside the figure,
  // the vector group with one line per vector drawn (39, four of them flagged).
  const size_t figure = dom.find("<figure id=\"picture\">");
  ASSERT_NE(figure, std::string::npos);
  const size_t group = dom.find("<g id=\"vectors\"", figure);
  ASSERT_NE(group, std::string::npos);
  const std::string vectors = dom.substr(group, dom.find("</g>", group) - group);
  EXPECT_EQ(Count(vectors, "<line "), 39u);
  EXPECT_EQ(Count(vectors, "class=\"flagged"), 4u);
  EXPECT_EQ(Count(dom, "<ellipse "), 16u + 1u);  // the stations' and the legend's
  EXPECT_NE(dom.find("<g id=\"legend\""), std::string::npos);
  EXPECT_NE(dom.find("<g id=\"title-block\""), std::string::npos);
  EXPECT_NE(dom.find("<h1 id=\"project-name\">" + project_.dir().filename().string() + "</h1>"), std::string::npos);
  EXPECT_EQ(Count(dom, "<tr class=\"flagged\">"), 4u);
  EXPECT_EQ(Count(dom, "<rect class=\"bar\""), 7u);
}

TEST_F(ViewInBrowser, NamesDoNotOverlapAsTheBrowserDrawsThem) {
  // A copy of the page with a probe script (the page itself allows none) that
  // asks the browser for the box of every name as drawn in its font.
  std::string page = ReadFile(page_);
  const std::string policy = "default-src 'none'; style-src 'unsafe-inline'";
  ASSERT_NE(page.find(policy), std::string::npos);
  page.replace(page.find(policy), policy.size(), policy + "; script-src 'unsafe-inline'");
  const std::string probe = R"(<pre id="probe"></pre>
<script>
(function () {
  var svg = document.querySelector('#picture svg');
  function box(el) { var b = el.getBBox(); return {l: b.x, t: b.y, r: b.x + b.width, b: b.y + b.height}; }
  function overlap(a, c) { var e = 0.01; return a.l < c.r - e && c.l < a.r - e && a.t < c.b - e && c.t < a.b - e; }
  function check() {
    var found = [];
    var names = Array.prototype.map.call(svg.querySelectorAll('#labels text'),
                                         function (t) { return {n: t.textContent, b: box(t)}; });
    var symbols = Array.prototype.map.call(svg.querySelectorAll('#stations circle, #control-stations polygon'), box);
    var block = box(svg.querySelector('#title-block'));
    var legend = box(svg.querySelector('#legend'));
    names.forEach(function (a, i) {
      if (overlap(a.b, block)) found.push('OVERLAP ' + a.n + ' / title block');
      if (overlap(a.b, legend)) found.push('OVERLAP ' + a.n + ' / legend');
      symbols.forEach(function (s) { if (overlap(a.b, s)) found.push('OVERLAP ' + a.n + ' / a station symbol'); });
      names.slice(i + 1).forEach(function (c) { if (overlap(a.b, c.b)) found.push('OVERLAP ' + a.n + ' / ' + c.n); });
    });
    found.push('CHECKED ' + names.length + ' NAMES');
    return found;
  }
  var found = check();
  // The check itself: a name drawn a second time, two millimetres to the right, must be seen.
  var copy = svg.querySelector('#labels text').cloneNode(true);
  copy.setAttribute('x', String(Number(copy.getAttribute('x')) + 2));
  svg.querySelector('#labels').appendChild(copy);
  found.push('CONTROL ' + (check().length - 1));
  document.getElementById('probe').textContent = found.join('\n');
})();
</script>
</body>)";
  page.replace(page.rfind("</body>"), 7, probe);
  const std::filesystem::path probed = project_.Path("PROBE.HTM");
  WriteFile(probed, page);

  const BrowserRun run = browser_.Open(probed, "--dump-dom");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ConsoleMessages(run.err), std::vector<std::string>{});
  const size_t start = run.out.find("<pre id=\"probe\">");
  ASSERT_NE(start, std::string::npos);
  const std::string found = run.out.substr(start + 16, run.out.find("</pre>", start) - start - 16);
  // 16 stations and 4 flagged vectors; then the copied name over its original.
  EXPECT_EQ(found, "CHECKED 20 NAMES\nCONTROL 1");
}

// Width and height of a PNG file from its header; 0 when it is no PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto number = [&png](size_t at) {
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST_F(ViewInBrowser, ScreenshotsOfThePageAndThePictureAreKept) {
  const std::filesystem::path report_png = Artefacts() / "REPORT.png";
  const std::filesystem::path picture_png = Artefacts() / "VECTOR.png";
  std::filesystem::remove(report_png);
  std::filesystem::remove(picture_png);

  BrowserRun run = browser_.Open(page_, "--window-size=900,2600 --screenshot=" + Quoted(report_png));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ConsoleMessages(run.err), std::vector<std::string>{});
  const std::string report = ReadFile(report_png);
  EXPECT_EQ(PngSize(report), (std::pair<unsigned, unsigned>{900, 2600}));
  EXPECT_GT(report.size(), 50000u);  // a drawn page, not an empty one

  // The picture alone, portrait A4 at 96 dpi.
  run = browser_.Open(project_.Path("VECTOR.SVG"), "--window-size=794,1123 --screenshot=" + Quoted(picture_png));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string picture = ReadFile(picture_png);
  EXPECT_EQ(PngSize(picture), (std::pair<unsigned, unsigned>{794, 1123}));
  EXPECT_GT(picture.size(), 30000u);
}

TEST_F(ViewInBrowser, PagePrintsOnA4) {
  const std::filesystem::path pdf = Artefacts() / "REPORT.pdf";
  std::filesystem::remove(pdf);
  const BrowserRun run = browser_.Open(page_, "--no-pdf-header-footer --print-to-pdf=" + Quoted(pdf));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string document = ReadFile(pdf);
  ASSERT_EQ(document.rfind("%PDF-", 0), 0u);
  // Every page is A4: 595.28 x 841.89 points, as the browser rounds its pixels.
  const size_t pages = Count(document, "/Type /Page") - Count(document, "/Type /Pages");
  EXPECT_GE(pages, 2u);
  EXPECT_LE(pages, 4u);
  size_t a4 = 0;
  for (size_t at = document.find("/MediaBox ["); at != std::string::npos;
       at = document.find("/MediaBox [", at + 1)) {
    std::istringstream box(document.substr(at + 11, 60));
    double x0 = -1, y0 = -1, x1 = 0, y1 = 0;
    box >> x0 >> y0 >> x1 >> y1;
    EXPECT_NEAR(x1, 595.28, 0.5);
    EXPECT_NEAR(y1, 841.89, 0.5);
    ++a4;
  }
  EXPECT_EQ(a4, pages);
}

}  // namespace
}  // namespace korval::view
