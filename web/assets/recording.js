'use strict';
// The tests being recorded, asked for again every second while the page is open.
(function () {
  const texts = document.getElementById('texts').dataset;
  const list = document.getElementById('recordings');
  const shown = new Map(); // test id -> { article, chart }
  const field = (dl, label, key) => {
    const dt = document.createElement('dt');
    dt.textContent = label;
    const dd = document.createElement('dd');
    dd.dataset.key = key;
    dl.append(dt, dd);
  };
  // A running curve is asked for over a range that grows in steps, 60 s
  // doubled, not with every row: the server then reads only the rows new
  // since the last look, and the chart keeps at least half its columns.
  const durations = new Map(); // test id -> seconds recorded
  const span = (id) => {
    let seconds = 60;
    while (seconds < (durations.get(id) || 0)) seconds *= 2;
    return [0, seconds];
  };
  const card = (test) => {
    const article = document.createElement('article');
    article.dataset.test = test.id;
    const title = document.createElement('h2');
    const link = document.createElement('a');
    link.href = '/test?id=' + test.id;
    link.textContent = test.id;
    title.appendChild(link);
    const dl = document.createElement('dl');
    field(dl, texts.bench, 'bench');
    field(dl, texts.specimen, 'specimen');
    field(dl, texts.rows, 'rows');
    field(dl, texts.duration, 'duration');
    field(dl, texts.maximum + ' [N]', 'max_force_n');
    const curve = document.createElement('div');
    curve.className = 'curve';
    article.append(title, dl, curve);
    list.appendChild(article);
    return { article: article, chart: Tensimo.chart(curve, '/api/tests/' + test.id + '/curve?x=time&y=force', ['Time [s]', 'Force [N]'],
      null, () => span(test.id)) };
  };
  const refresh = () => Tensimo.json('/api/recording').then((data) => {
    Tensimo.showError(false);
    const ids = new Set(data.tests.map((t) => t.id));
    for (const [id, entry] of shown) {
      if (!ids.has(id)) { entry.article.remove(); shown.delete(id); durations.delete(id); }
    }
    for (const test of data.tests) {
      durations.set(test.id, test.duration_s);
      if (!shown.has(test.id)) shown.set(test.id, card(test));
      const entry = shown.get(test.id);
      const values = { bench: test.bench, specimen: test.specimen, rows: test.rows,
        duration: Tensimo.duration(test.duration_s), max_force_n: Tensimo.number(test.max_force_n, 1) };
      for (const dd of entry.article.querySelectorAll('dd')) dd.textContent = values[dd.dataset.key];
      const dygraph = entry.chart.dygraph;
      if (!dygraph || !dygraph.isZoomed('x')) entry.chart.load();
    }
    document.getElementById('empty').hidden = data.tests.length > 0;
    document.getElementById('updated').textContent = new Date().toLocaleTimeString();
  }).catch(() => Tensimo.showError(true));
  refresh();
  setInterval(refresh, 1000);
})();
