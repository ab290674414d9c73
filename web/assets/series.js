'use strict';
// The series: all of them, or one with its tests, statistics and curves laid over each other.
(function () {
  const texts = document.getElementById('texts').dataset;
  const verdict = (pass) => (pass === true ? texts.pass : pass === false ? texts.fail : '');
  const id = parseInt(new URLSearchParams(location.search).get('id'), 10);
  if (!(id > 0)) {
    document.getElementById('list').hidden = false;
    Tensimo.json('/api/series').then((data) => {
      const body = document.querySelector('#all tbody');
      for (const series of data.series) {
        const row = body.insertRow();
        const link = document.createElement('a');
        link.href = '/series?id=' + series.id;
        link.textContent = series.name;
        row.insertCell().appendChild(link);
        Tensimo.cell(row, series.method);
        Tensimo.cell(row, series.method_version, 'num');
        Tensimo.cell(row, series.tests, 'num');
        Tensimo.cell(row, verdict(series.pass));
      }
      document.getElementById('empty').hidden = data.series.length > 0;
      document.body.dataset.loaded = 'true';
    }).catch(() => Tensimo.showError(true));
    return;
  }
  document.getElementById('one').hidden = false;
  document.getElementById('series-report').href = '/series/' + id + '/report.pdf';
  document.getElementById('series-tests').href = '/?series=' + id;
  Tensimo.json('/api/series/' + id).then((series) => {
    document.getElementById('title').textContent = series.name;
    document.getElementById('method').textContent = series.method + ' ' + series.method_version;
    document.getElementById('verdict').textContent = verdict(series.pass);
    const body = document.querySelector('#members tbody');
    for (const test of series.tests) {
      const row = body.insertRow();
      Tensimo.cell(row, test.number, 'num');
      const link = document.createElement('a');
      link.href = '/test?id=' + test.id;
      link.textContent = test.id;
      row.insertCell().appendChild(link);
      Tensimo.cell(row, test.specimen);
      Tensimo.cell(row, test.valid ? texts.yes : texts.no + (test.invalid_reason ? ': ' + test.invalid_reason : ''));
      const results = test.results || {};
      Tensimo.cell(row, Tensimo.number(results.Fm_N, 1), 'num');
      Tensimo.cell(row, Tensimo.number(results.Rm_MPa, 1), 'num');
      Tensimo.cell(row, verdict(test.pass));
    }
    const statistics = document.querySelector('#statistics tbody');
    for (const [key, s] of Object.entries(series.statistics)) {
      const row = statistics.insertRow();
      Tensimo.cell(row, key);
      for (const value of [s.n, s.mean, s.sd, s.cv_pct, s.min, s.max]) Tensimo.cell(row, value === null ? '' : Number(value).toPrecision(5), 'num');
    }
    // Each test's force-stretch curve, laid on one chart: rows of [x, y of test 1, y of test 2, ...].
    const loads = series.tests.map((test) => Tensimo.json('/api/tests/' + test.id + '/curve?x=stretch&y=force&px=600'));
    return Promise.all(loads).then((curves) => {
      const rows = [];
      curves.forEach((curve, k) => {
        for (const [x, y] of curve.points) {
          const row = new Array(curves.length + 1).fill(null);
          row[0] = x;
          row[k + 1] = y;
          rows.push(row);
        }
      });
      rows.sort((a, b) => a[0] - b[0]);
      const overlay = document.getElementById('overlay');
      if (rows.length) {
        new Dygraph(overlay, rows, { labels: ['Stretch [mm]'].concat(series.tests.map((t) => String(t.specimen || t.id))),
          xlabel: 'Stretch [mm]', ylabel: 'Force [N]', connectSeparatedPoints: true, legend: 'follow' });
      }
      overlay.dataset.curves = curves.length;
      document.body.dataset.loaded = 'true';
    });
  }).catch(() => Tensimo.showError(true));
})();
