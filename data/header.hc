<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'sha256-XYlZTFKbNqflR3ymYGU8S8Ao9VKTmaoEfTtLgpu8DHs='; img-src * data:; base-uri 'none'; form-action 'none'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Quorvel">
<title>Catalogue</title>
<style>
:root {
  --page: #f4f5f7;
  --card: #ffffff;
  --text: #22252a;
  --muted: #5f6670;
  --line: #dde0e5;
  --link: #1f5fae;
}
@media (prefers-color-scheme: dark) {
  :root {
    --page: #16181c;
    --card: #202329;
    --text: #e4e6ea;
    --muted: #9aa1ab;
    --line: #343841;
    --link: #8ab8f0;
  }
}
* { box-sizing: border-box; }
body {
  margin: 0;
  background: var(--page);
  color: var(--text);
  font: 16px/1.5 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
}
main {
  max-width: 52rem;
  margin: 0 auto;
  padding: 1.25rem 1rem 2.5rem;
  color: var(--muted);
  font-size: 0.9rem;
}
h1 {
  margin: 0 0 0.25rem;
  color: var(--text);
  font-size: 1.6rem;
  font-weight: 650;
}
hr {
  border: 0;
  border-top: 1px solid var(--line);
  margin: 0.75rem 0 1rem;
}
main > p {
  margin: 0 0 0.75rem;
  padding: 0.8rem 1rem;
  background: var(--card);
  border: 1px solid var(--line);
  border-radius: 0.6rem;
  box-shadow: 0 1px 2px rgba(0, 0, 0, 0.05);
  color: var(--muted);
  overflow-wrap: anywhere;
}
main > p > a {
  color: var(--link);
  font-size: 1.1rem;
  text-decoration: none;
}
main > p > a:hover, main > p > a:focus { text-decoration: underline; }
main > p > b { color: var(--text); font-weight: 600; }
main > p > i { color: var(--text); font-style: normal; }
@media (min-width: 40rem) {
  main { padding-top: 2rem; }
  h1 { font-size: 2rem; }
}
</style>
</head>
<body>
<main>
<h1>Catalogue</h1>
