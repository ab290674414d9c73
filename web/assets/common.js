'use strict';
// Shared by the pages: reading the API and writing values into the page.
const Tensimo = {
  async json(url) {
    const response = await fetch(url, { credentials: 'same-origin', headers: { Accept: 'application/json' } });
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return response.json();
  },
  number(value, decimals) {
    return value === null || value === undefined ? '' : Number(value).toFixed(decimals);
  },
  // Seconds as h:mm:ss.
  duration(seconds) {
    const s = Math.round(seconds);
    const h = Math.floor(s / 3600);
    const m = Math.floor((s % 3600) / 60);
    return h + ':' + String(m).padStart(2, '0') + ':' + String(s % 60).padStart(2, '0');
  },
  // "2026-12-22T03:25:54.123Z" in the browser's time zone.
  time(iso) {
    return iso ? new Date(iso).toLocaleString() : '';
  },
  cell(row, text, className) {
    const td = row.insertCell();
    td.textContent = text;
    if (className) td.className = className;
    return td;
  },
  showError(shown) {
    document.getElementById('error').hidden = !shown;
  },
  // A curve chart that asks the server again for the range zoomed into.
  // `whole`, when given, names the range to ask for when not zoomed.
  chart(element, url, labels, onData, whole) {
    let chart = null;
    const load = (from, to) => {
      const px = Math.max(100, Math.min(4000, Math.round(element.clientWidth || 1200)));
      let query = url + '&px=' + px;
      const range = from !== undefined ? [from, to] : whole ? whole() : null;
      if (range) query += '&from=' + range[0] + '&to=' + range[1];
      return Tensimo.json(query).then((data) => {
        const points = data.points.length ? data.points : [[0, null]];
        if (onData) onData(data);
        if (!chart) {
          chart = new Dygraph(element, points, {
            labels: labels, xlabel: labels[0], ylabel: labels[1], legend: 'follow',
            connectSeparatedPoints: true, animatedZooms: false,
            zoomCallback: (min, max) => {
              if (chart && chart.isZoomed('x')) load(min, max);
              else load();
            },
          });
        } else {
          const options = { file: points };
          if (from === undefined) options.dateWindow = null;
          chart.updateOptions(options, false);
        }
        element.dataset.points = data.points.length;
        element.dataset.rows = data.rows;
        return data;
      });
    };
    return { load: load, get dygraph() { return chart; } };
  },
};
