// Particles in a box, each a record of reals and a count, moved step by step.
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

type
  TParticle = record
    X, Y, VX, VY: Double;
    Hits: Integer;
  end;

var
  p: array of TParticle;
  i, n, step, hits: Integer;
  energy: Double;
begin
  n := 1000;
  SetLength(p, n);
  for i := 0 to n - 1 do
  begin
    p[i].X := (i mod 37) * 2.5;
    p[i].Y := (i mod 53) * 1.5;
    p[i].VX := (i mod 7) - 3.25;
    p[i].VY := (i mod 11) * 0.5 - 2.5;
    p[i].Hits := 0;
  end;
  for step := 1 to 3600 do
    for i := 0 to n - 1 do
    begin
      p[i].X := p[i].X + p[i].VX * 0.5;
      p[i].Y := p[i].Y + p[i].VY * 0.5;
      if (p[i].X < 0) or (p[i].X > 100) then
      begin
        p[i].VX := -p[i].VX;
        p[i].Hits := p[i].Hits + 1;
      end;
      if (p[i].Y < 0) or (p[i].Y > 80) then
      begin
        p[i].VY := -p[i].VY;
        p[i].Hits := p[i].Hits + 1;
      end;
      p[i].VY := p[i].VY - 0.03125;
    end;
  hits := 0;
  energy := 0;
  for i := 0 to n - 1 do
  begin
    hits := hits + p[i].Hits;
    energy := energy + p[i].VX * p[i].VX + p[i].VY * p[i].VY;
  end;
  Emit('hits ' + IntToStr(hits) + ' energy ' + IntToStr(Trunc(energy)));
end.
