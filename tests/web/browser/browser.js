'use strict';
// Drives Debian's headless chromium against a running tensimo-web and checks
// what a reader sees. Usage: node browser.js CHECKS.json
// CHECKS.json: { "url": "http://127.0.0.1:PORT", "chromium": "/usr/bin/chromium",
//   "tests": [{ "id": 1, "specimen": "AL-1", "downloads": { "export.csv": "/path/to/tool/output" } }],
//   "absentWhenFinished": "RUN-3", "recording": "LIVE-1" (the specimen being recorded), "languages": true }
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const checks = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok     ' : 'FAILED ') + what);
};

async function newPage(browser, width, language) {
  const page = await browser.newPage();
  await page.setViewport({ width: width, height: 900 });
  if (language) await page.setExtraHTTPHeaders({ 'Accept-Language': language });
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push('script error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push('console: ' + message.text());
  });
  return page;
}

async function fitsWidth(page) {
  return page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth + 1);
}

async function testsPage(browser, width) {
  const page = await newPage(browser, width);
  await page.goto(checks.url + '/', { waitUntil: 'networkidle0' });
  await page.waitForSelector('body[data-loaded="true"]');
  const listed = await page.$$eval('#tests tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
  for (const test of checks.tests) {
    check(listed.some((cells) => cells[0] === String(test.id) && cells[3] === test.specimen),
      `tests page at ${width} px lists test ${test.id} (${test.specimen})`);
  }
  check(await fitsWidth(page), `tests page fits ${width} px`);
  if (checks.absentWhenFinished) {
    await page.select('select[name="state"]', 'finished');
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click('#filter button[type="submit"]')]);
    await page.waitForSelector('body[data-loaded="true"]');
    const specimens = await page.$$eval('#tests tbody tr', (rows) => rows.map((r) => r.cells[3].textContent));
    check(page.url().includes('state=finished') && !specimens.includes(checks.absentWhenFinished) && specimens.length > 0,
      `filter by state leaves out ${checks.absentWhenFinished}`);
  }
  check(page.problems.length === 0, `tests page without script errors ${page.problems.join('; ')}`);
  await page.close();
}

async function testPage(browser, test, width) {
  const page = await newPage(browser, width);
  const curves = [];
  page.on('response', (response) => {
    if (response.url().includes('/curve?')) curves.push({ url: response.url(), status: response.status() });
  });
  await page.goto(checks.url + '/test?id=' + test.id, { waitUntil: 'networkidle0' });
  await page.waitForSelector('body[data-results="true"]');
  await page.waitForFunction(() => Number(document.getElementById('curve').dataset.points) > 0);
  const specimen = await page.$eval('#meta td[data-key="specimen"]', (td) => td.textContent);
  check(specimen === test.specimen, `test ${test.id} page shows its specimen (${specimen})`);
  const api = await page.evaluate((id) => fetch('/api/tests/' + id + '/results').then((r) => r.json()), test.id);
  const shown = await page.$$eval('#results tbody tr', (rows) => rows.map((r) => [r.dataset.key, r.cells[1].textContent]));
  const fm = api.table.find((e) => e.key === 'Fm_N');
  check(shown.length === api.table.length && shown.some(([key, text]) => key === 'Fm_N' && text === fm.text),
    `test ${test.id} results table shows Fm ${fm.text}`);
  check(await page.$('#curve canvas') !== null, `test ${test.id} curve is drawn`);
  check(await fitsWidth(page), `test ${test.id} page fits ${width} px`);

  if (width >= 1000) {
    // Zoom: a drag across the middle of the chart asks for that range only.
    await page.$eval('#curve', (e) => e.scrollIntoView());
    const box = await (await page.$('#curve canvas')).boundingBox();
    const before = curves.length;
    await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.5, { steps: 20 });
    await page.mouse.up();
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => e.name.includes('&from=')));
    await page.waitForNetworkIdle();
    const zoomed = curves.slice(before).filter((c) => c.url.includes('&from=') && c.status === 200);
    check(zoomed.length > 0, `test ${test.id} zoom asks for the visible range`);

    for (const [file, want] of Object.entries(test.downloads || {})) {
      const href = await page.$eval(`a[href$="/${file}"]`, (a) => a.href);
      const got = await page.evaluate((url) => fetch(url).then((r) => r.arrayBuffer()).then((b) => Array.from(new Uint8Array(b))), href);
      const expected = fs.readFileSync(want);
      check(Buffer.from(got).equals(expected), `test ${test.id} ${file} is tensimo-archive's, byte for byte (${got.length} bytes)`);
    }
    const pdf = await page.evaluate((id) => fetch('/tests/' + id + '/report.pdf').then(async (r) => [r.headers.get('content-type'), new TextDecoder().decode((await r.arrayBuffer()).slice(0, 5))]), test.id);
    check(pdf[0] === 'application/pdf' && pdf[1] === '%PDF-', `test ${test.id} report downloads as PDF`);
  }
  check(page.problems.length === 0, `test ${test.id} page without script errors ${page.problems.join('; ')}`);
  await page.close();
}

async function recordingPage(browser, width) {
  const page = await newPage(browser, width);
  await page.goto(checks.url + '/recording', { waitUntil: 'domcontentloaded' });
  // The card of the test being recorded, found by its specimen.
  const rowsOf = (specimen) => {
    for (const article of document.querySelectorAll('#recordings article')) {
      if (article.querySelector('dd[data-key="specimen"]').textContent === specimen)
        return Number(article.querySelector('dd[data-key="rows"]').textContent);
    }
    return -1;
  };
  await page.waitForFunction((specimen) => [...document.querySelectorAll('#recordings dd[data-key="specimen"]')].some((dd) => dd.textContent === specimen), { timeout: 20000 }, checks.recording);
  const first = await page.evaluate(rowsOf, checks.recording);
  // The recording goes on: the page shows more rows without being reloaded.
  await page.waitForFunction((specimen, n) => [...document.querySelectorAll('#recordings article')].some((a) =>
    a.querySelector('dd[data-key="specimen"]').textContent === specimen
    && Number(a.querySelector('dd[data-key="rows"]').textContent) > n + 50), { timeout: 20000 }, checks.recording, first);
  const later = await page.evaluate(rowsOf, checks.recording);
  check(later > first, `recording page at ${width} px: ${checks.recording}'s rows grow from ${first} to ${later}`);
  await page.waitForFunction(() => [...document.querySelectorAll('#recordings .curve')].every((c) => Number(c.dataset.points) > 0), { timeout: 20000 });
  check(true, 'recording page draws the running curve');
  check(await fitsWidth(page), `recording page fits ${width} px`);
  check(page.problems.length === 0, `recording page without script errors ${page.problems.join('; ')}`);
  await page.close();
}

async function seriesPages(browser, width) {
  const page = await newPage(browser, width);
  await page.goto(checks.url + '/series', { waitUntil: 'networkidle0' });
  await page.waitForSelector('body[data-loaded="true"]');
  const names = await page.$$eval('#all tbody a', (links) => links.map((a) => a.textContent));
  check(names.includes(checks.series.name), `series page at ${width} px lists "${checks.series.name}"`);
  await page.goto(checks.url + '/series?id=' + checks.series.id, { waitUntil: 'networkidle0' });
  await page.waitForSelector('body[data-loaded="true"]');
  const members = await page.$$eval('#members tbody tr', (rows) => rows.map((r) => r.cells[2].textContent));
  check(JSON.stringify(members) === JSON.stringify(checks.series.specimens), `series ${checks.series.id} shows its tests ${members}`);
  check(await page.$$eval('#statistics tbody tr', (rows) => rows.length) > 0, `series ${checks.series.id} shows its statistics`);
  check(await page.$eval('#overlay', (o) => Number(o.dataset.curves)) === checks.series.specimens.length && await page.$('#overlay canvas') !== null,
    `series ${checks.series.id} lays its curves over each other`);
  check(await fitsWidth(page), `series page fits ${width} px`);
  const report = await page.$eval('#series-report', (a) => fetch(a.href).then(async (r) =>
    [r.status, r.headers.get('content-type'), new TextDecoder().decode((await r.arrayBuffer()).slice(0, 5))]));
  check(JSON.stringify(report) === JSON.stringify([200, 'application/pdf', '%PDF-']), `series ${checks.series.id} report downloads as PDF`);
  check(page.problems.length === 0, `series page without script errors ${page.problems.join('; ')}`);

  // Its tests in the list: filtered by the series, which the filter shows chosen.
  await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click('#series-tests')]);
  await page.waitForSelector('body[data-loaded="true"]');
  const listed = await page.$$eval('#tests tbody tr', (rows) => rows.map((r) => r.cells[3].textContent));
  const chosen = await page.$eval('select[name="series"]', (s) => s.options[s.selectedIndex].textContent);
  check(JSON.stringify(listed) === JSON.stringify(checks.series.specimens) && chosen === checks.series.name,
    `tests of series "${chosen}" are ${listed}`);
  // Any series again: the filter's other tests come back.
  await page.select('select[name="series"]', '');
  await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click('#filter button[type="submit"]')]);
  await page.waitForSelector('body[data-loaded="true"]');
  const all = await page.$$eval('#tests tbody tr', (rows) => rows.length);
  check(!page.url().includes('series=') && all > checks.series.specimens.length, `any series lists all ${all} tests`);
  check(page.problems.length === 0, `series filter without script errors ${page.problems.join('; ')}`);
  await page.close();
}

async function languages(browser) {
  for (const [language, heading] of [['fi-FI,fi;q=0.9', 'Testit'], ['en-GB,en;q=0.8', 'Tests']]) {
    const page = await newPage(browser, 1280, language);
    await page.goto(checks.url + '/', { waitUntil: 'networkidle0' });
    const h1 = await page.$eval('h1', (h) => h.textContent);
    check(h1 === heading, `tests page in ${language.slice(0, 2)} says "${h1}"`);
    await page.close();
  }
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tensimo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: checks.chromium, headless: true, args: args, timeout: 60000 });
  try {
    for (const width of [1280, 390]) {
      await testsPage(browser, width);
      for (const test of checks.tests) await testPage(browser, test, width);
      if (checks.recording) await recordingPage(browser, width);
      if (checks.series) await seriesPages(browser, width);
    }
    if (checks.languages) await languages(browser);
  } catch (error) {
    failures.push('stopped: ' + error.message);
    console.log('FAILED stopped: ' + error.stack);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures.length ? `${failures.length} failed` : 'all passed');
  process.exit(failures.length ? 1 : 0);
})();
