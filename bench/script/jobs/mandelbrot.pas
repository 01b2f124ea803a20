function Escape(cr, ci: Double; limit: Integer): Integer;
var
  zr, zi, t: Double;
  i: Integer;
begin
  zr := 0;
  zi := 0;
  i := 0;
  while (i < limit) and (zr * zr + zi * zi <= 4.0) do
  begin
    t := zr * zr - zi * zi + cr;
    zi := 2.0 * zr * zi + ci;
    zr := t;
    i := i + 1;
  end;
  Result := i;
end;

var
  x, y, inside: Integer;
begin
  inside := 0;
  for y := 0 to 239 do
    for x := 0 to 319 do
      if Escape(x / 100.0 - 2.2, y / 100.0 - 1.2, 800) = 800 then inside := inside + 1;
  if inside <> 15146 then RaiseException(erCustomError, 'Mandelbrot: ' + IntToStr(inside));
end.
