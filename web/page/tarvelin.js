// The page's one script: every change of a setting puts the settings in the
// address and the download links, and draws the preview again from the
// service's SVG, put into the page itself. A refused value shows the
// service's message and keeps the last good preview.
'use strict';

(function () {
  const form = document.getElementById('settings');
  const message = document.getElementById('message');
  const holder = document.getElementById('preview-image');
  const preview = document.getElementById('preview');
  const pdf = document.getElementById('download-pdf');
  const svg = document.getElementById('download-svg');
  const names = ['paper', 'color', 'size', 'margin', 'decades', 'measured', 'perinch', 'pitch',
    'dot', 'zero', 'admittance', 'titles'];
  let pending = null;

  // The paper's own SVG in place of the last one, as wide as the column
  // allows and no taller than most of the window, at its true proportions.
  function place(text) {
    const parsed = new DOMParser().parseFromString(text, 'image/svg+xml');
    const root = parsed.documentElement;
    if (root.nodeName !== 'svg' || parsed.getElementsByTagName('parsererror').length > 0) {
      return false;
    }
    const svg = document.importNode(root, true);
    const box = svg.viewBox.baseVal;
    if (box && box.height > 0) {
      svg.style.maxWidth = 'calc(80vh * ' + box.width / box.height + ')';
    }
    holder.replaceChildren(svg);
    return true;
  }

  // The settings that differ from the paper's own, in a fixed order.
  function query() {
    const q = new URLSearchParams();
    for (const name of names) {
      const control = form.elements[name];
      let value = control.disabled ? '' : control.value.trim();
      if (control.type === 'checkbox') {
        value = control.checked ? '1' : '';
      }
      if (name === 'color') {
        value = value.replace(/^#/, '').toLowerCase();
        if (value === '000000') {
          value = '';
        }
      }
      if (value !== '') {
        q.set(name, value);
      }
    }
    return q.toString();
  }

  // Decade counts only for the papers that have a logarithmic scale, and
  // each of the other papers' own options only for the papers that take it.
  const own = ['perinch', 'pitch', 'dot', 'zero', 'admittance', 'titles'];
  function optionsfit() {
    const option = form.elements.paper.selectedOptions[0];
    const scales = option ? Number(option.dataset.decades || '0') : 0;
    form.elements.decades.disabled = scales === 0;
    const takes = option ? (option.dataset.takes || '').split(' ') : [];
    for (const name of own) {
      form.elements[name].disabled = !takes.includes(name);
    }
  }

  function withlanguage(q, language) {
    return '/?' + (q ? q + '&' : '') + 'lang=' + language;
  }

  function show(q) {
    if (pending) {
      pending.abort();
    }
    const controller = new AbortController();
    pending = controller;
    // With the page's language, so that a refusal comes in its words.
    const language = form.elements.lang.value;
    fetch('/paper.svg?' + (q ? q + '&' : '') + 'lang=' + language, { signal: controller.signal })
      .then(function (response) {
        if (response.ok) {
          return response.text().then(function (text) {
            if (pending === controller && place(text)) {
              preview.dataset.src = '/paper.svg' + (q ? '?' + q : '');
              message.textContent = '';
            }
          });
        }
        return response.text().then(function (text) {
          if (pending === controller) {
            message.textContent = text.trim();
          }
        });
      })
      .catch(function (error) {
        if (error.name !== 'AbortError') {
          message.textContent = form.dataset.offline || String(error);
        }
      });
  }

  function update() {
    optionsfit();
    const q = query();
    const language = form.elements.lang.value;
    history.replaceState(null, '', withlanguage(q, language));
    pdf.href = '/paper.pdf' + (q ? '?' + q : '');
    svg.href = '/paper.svg' + (q ? '?' + q : '');
    document.getElementById('lang-nl').href = withlanguage(q, 'nl');
    document.getElementById('lang-en').href = withlanguage(q, 'en');
    show(q);
  }

  form.addEventListener('input', update);
  form.addEventListener('change', update);
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    update();
  });
  optionsfit();
  if (message.textContent.trim() === '') {
    show(query());
  }
})();
