'use strict';
// The tests page: the filter lives in the URL, so a filtered page can be shared and reloaded.
(function () {
  const params = new URLSearchParams(location.search);
  const form = document.getElementById('filter');
  const texts = document.getElementById('texts').dataset;
  for (const name of ['from', 'to', 'specimen', 'state']) {
    if (params.has(name)) form.elements[name].value = params.get(name);
  }
  const page = Math.max(1, parseInt(params.get('page') || '1', 10) || 1);
  const go = (changes) => {
    const next = new URLSearchParams(new FormData(form));
    for (const [key, value] of Object.entries(changes)) next.set(key, value);
    for (const [key, value] of [...next.entries()]) if (value === '') next.delete(key);
    location.search = next.toString();
  };
  form.addEventListener('submit', (event) => { event.preventDefault(); go({ page: 1 }); });

  const api = new URLSearchParams();
  for (const name of ['bench', 'from', 'to', 'specimen', 'series', 'state']) {
    if (params.get(name)) api.set(name, params.get(name));
  }
  // The series to choose from, by name, asked for beside the list.
  const series = Tensimo.json('/api/series').then((data) => {
    const select = document.getElementById('series');
    for (const s of data.series) select.add(new Option(s.name, s.id));
    select.value = params.get('series') || '';
  });
  api.set('page', page);
  Tensimo.json('/api/tests?' + api.toString()).then((data) => {
    const bench = document.getElementById('bench');
    for (const name of data.benches) bench.add(new Option(name, name));
    bench.value = params.get('bench') || '';
    const body = document.querySelector('#tests tbody');
    for (const test of data.tests) {
      const row = body.insertRow();
      const link = document.createElement('a');
      link.href = '/test?id=' + test.id;
      link.textContent = test.id;
      row.insertCell().appendChild(link);
      Tensimo.cell(row, Tensimo.time(test.started));
      Tensimo.cell(row, test.bench);
      Tensimo.cell(row, test.specimen);
      Tensimo.cell(row, test.material);
      Tensimo.cell(row, test.rows, 'num');
      Tensimo.cell(row, Tensimo.duration(test.duration_s), 'num');
      Tensimo.cell(row, Tensimo.number(test.max_force_n, 1), 'num');
      Tensimo.cell(row, Tensimo.number(test.rm_mpa, 1), 'num');
      Tensimo.cell(row, texts[test.state] || test.state);
    }
    const pages = Math.max(1, Math.ceil(data.total / data.per_page));
    document.getElementById('empty').hidden = data.total > 0;
    document.getElementById('page').textContent = texts.page + ' ' + page + ' ' + texts.of + ' ' + pages;
    const previous = document.getElementById('previous');
    const next = document.getElementById('next');
    previous.disabled = page <= 1;
    next.disabled = page >= pages;
    previous.addEventListener('click', () => go({ page: page - 1 }));
    next.addEventListener('click', () => go({ page: page + 1 }));
    return series;
  }).then(() => {
    document.body.dataset.loaded = 'true';
  }).catch(() => Tensimo.showError(true));
})();
