// Mandelbrot over a grid, every variable a global.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  cr, ci, zr, zi, t: Double;
  x, y, i, inside, total: Integer;
begin
  inside := 0;
  total := 0;
  for y := 0 to 199 do
    for x := 0 to 279 do
    begin
      cr := x * 0.015625 - 2.25;
      ci := y * 0.015625 - 1.5625;
      zr := 0;
      zi := 0;
      i := 0;
      while (i < 400) and (zr * zr + zi * zi <= 4.0) do
      begin
        t := zr * zr - zi * zi + cr;
        zi := 2 * zr * zi + ci;
        zr := t;
        i := i + 1;
      end;
      if i = 400 then inside := inside + 1;
      total := total + i;
    end;
  Emit('inside ' + IntToStr(inside) + ' total ' + IntToStr(total));
end.
