'use strict';
// One test: metadata, results, curve with zoom, downloads.
(function () {
  const id = parseInt(new URLSearchParams(location.search).get('id'), 10);
  if (!(id > 0)) { Tensimo.showError(true); return; }
  document.getElementById('title').textContent = id;
  document.getElementById('export-tensimo').href = '/tests/' + id + '/export.tensimo';
  document.getElementById('export-csv').href = '/tests/' + id + '/export.csv';
  document.getElementById('report-pdf').href = '/tests/' + id + '/report.pdf';

  const curve = document.getElementById('curve');
  const view = document.getElementById('view');
  const units = { stretch: 'Stretch [mm]', time: 'Time [s]', strain: 'Strain [%]', force: 'Force [N]', stress: 'Stress [MPa]' };
  let chart = null;
  const showCurve = () => {
    const [x, y] = view.value.split('/');
    curve.textContent = '';
    chart = Tensimo.chart(curve, '/api/tests/' + id + '/curve?x=' + x + '&y=' + y, [units[x], units[y]]);
    chart.load().then(() => { curve.dataset.view = view.value; });
  };
  view.addEventListener('change', showCurve);

  Tensimo.json('/api/tests/' + id).then((test) => {
    const dims = [];
    for (const [key, label] of [['d0_mm', 'd0'], ['a0_mm', 'a0'], ['b0_mm', 'b0'], ['outer_diameter_mm', 'D'], ['wall_mm', 'a']]) {
      if (test[key] !== null) dims.push(label + ' = ' + test[key] + ' mm');
    }
    const values = Object.assign({}, test, {
      started: Tensimo.time(test.started), ended: Tensimo.time(test.ended),
      dimensions: dims.join(', '), L0_mm: test.L0_mm === null ? '' : test.L0_mm + ' mm',
    });
    for (const cell of document.querySelectorAll('#meta td[data-key]')) {
      const value = values[cell.dataset.key];
      cell.textContent = value === null || value === undefined ? '' : value;
    }
    const calibration = document.querySelector('#calibration tbody');
    for (const [key, value] of Object.entries(test.calibration)) {
      const row = calibration.insertRow();
      Tensimo.cell(row, key);
      Tensimo.cell(row, value, 'num');
    }
    // Stress and strain need S0 and L0.
    if (test.S0_mm2 === null || test.L0_mm === null) document.getElementById('stress-view').remove();
    showCurve();
  }).catch(() => Tensimo.showError(true));

  Tensimo.json('/api/tests/' + id + '/results').then((results) => {
    const body = document.querySelector('#results tbody');
    for (const entry of results.table) {
      const row = body.insertRow();
      row.dataset.key = entry.key;
      Tensimo.cell(row, entry.label + (entry.unit ? ' [' + entry.unit + ']' : ''));
      const value = Tensimo.cell(row, entry.text, 'num');
      if (entry.reason) value.title = entry.reason;
    }
    document.body.dataset.results = 'true';
  }).catch(() => Tensimo.showError(true));
})();
